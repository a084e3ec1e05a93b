# The library's files by layer, bottom up, relative to lib/. A file may include files of its own
# layer and of the layers below it, never of a layer above: where a lower layer must call up, the
# higher layer installs a hook (private/hooks.h). lib/CMakeLists.txt builds the targets from these
# lists and cmake/checklayers.cmake checks every include against them.
set(TOLVANE_LAYERS core runtime graphics widgets console testing entry)

# Plain C++ and POSIX: the tolvane_core target, built without Qt.
set(TOLVANE_LAYER_core
    collections/checkediterator.cpp collections/checkediterator.h
    collections/deque.h
    collections/grid.cpp collections/grid.h
    collections/gridlocation.cpp collections/gridlocation.h
    collections/hashcode.cpp collections/hashcode.h
    collections/map.h
    collections/queue.h
    collections/set.h
    collections/vector.cpp collections/vector.h
    io/atomicfilewriter.cpp io/atomicfilewriter.h
    io/filelib.cpp io/filelib.h
    io/httpserver.cpp io/httpserver.h
    io/openfiles.cpp io/openfiles.h
    io/platform.cpp io/platform.h
    io/removallist.cpp io/removallist.h
    io/simpio.cpp io/simpio.h
    system/endinghandlers.cpp system/endinghandlers.h
    system/error.cpp system/error.h
    util/diff.cpp util/diff.h
    util/gmath.cpp util/gmath.h
    util/random.cpp util/random.h
    util/regexmatcher.cpp util/regexmatcher.h
    util/regexpr.cpp util/regexpr.h
    util/require.cpp util/require.h
    util/stringutils.cpp util/stringutils.h
    util/strlib.cpp util/strlib.h
    util/timer.cpp util/timer.h)

# Threads, the GUI-thread bridge, events, geometry, crash reports, start-up and the URL
# downloader: the first layer of the tolvane target.
set(TOLVANE_LAYER_runtime
    graphics/gdownloader.cpp graphics/gdownloader.h
    graphics/gevent.cpp graphics/gevent.h
    graphics/geventqueue.cpp graphics/geventqueue.h
    graphics/gobservable.cpp graphics/gobservable.h
    graphics/gthread.cpp graphics/gthread.h
    graphics/gtypes.cpp graphics/gtypes.h
    graphics/qtgui.cpp graphics/qtgui.h
    graphics/ringqueue.h
    private/displaycheck.cpp private/displaycheck.h
    private/hooks.cpp private/hooks.h
    private/init.cpp private/init.h
    private/version.cpp private/version.h
    resources/resources.qrc
    system/crashchannel.cpp system/crashchannel.h
    system/crashreleasedmutex.cpp system/crashreleasedmutex.h
    system/exceptions.cpp system/exceptions.h
    system/forkedchildend.cpp system/forkedchildend.h
    system/exitonce.cpp system/exitonce.h
    system/forkparking.cpp system/forkparking.h
    system/interruptedsyscall.cpp system/interruptedsyscall.h
    system/loaderlocks.cpp system/loaderlocks.h
    system/os.cpp system/os.h
    system/qtexithandlers.cpp system/qtexithandlers.h
    system/sanitizers.h
    system/sentcrash.cpp system/sentcrash.h
    system/signalstack.cpp system/signalstack.h
    system/sparememory.cpp system/sparememory.h
    system/spareheap.cpp system/spareheap.h
    system/stoppedwakes.cpp system/stoppedwakes.h
    system/threadid.h
    system/streamlocks.cpp system/streamlocks.h
    system/symbolextent.h
    system/threadfunctionend.cpp system/threadfunctionend.h)

# Graphical objects, colours, fonts, drawing surfaces, the interactor base and the canvas.
set(TOLVANE_LAYER_graphics
    graphics/gcanvas.cpp graphics/gcanvas.h graphics/gcanvaspixels.cpp
    graphics/gcolor.cpp graphics/gcolor.h
    graphics/gcompound.cpp graphics/gcompound.h
    graphics/gdrawingsurface.cpp graphics/gdrawingsurface.h
    graphics/gfont.cpp graphics/gfont.h
    graphics/gimage.cpp graphics/gimage.h
    graphics/ginteractor.cpp graphics/ginteractor.h
    graphics/gobject.cpp graphics/gobject.h
    graphics/grepaintscheduler.cpp graphics/grepaintscheduler.h
    graphics/gshapes.cpp graphics/gshapes.h
    graphics/gtext.cpp graphics/gtext.h)

# Widgets, containers, windows, dialogs, the clipboard and the output comparison window.
set(TOLVANE_LAYER_widgets
    graphics/gbrowserpane.cpp graphics/gbrowserpane.h
    graphics/pageimage.cpp graphics/pageimage.h
    graphics/gbutton.cpp graphics/gbutton.h
    graphics/gcheckable.cpp graphics/gcheckable.h
    graphics/gcheckbox.cpp graphics/gcheckbox.h
    graphics/gchooser.cpp graphics/gchooser.h
    graphics/gclipboard.cpp graphics/gclipboard.h
    graphics/gcolorchooser.cpp graphics/gcolorchooser.h
    graphics/gcontainer.cpp graphics/gcontainer.h graphics/gcontainerqt.cpp
    graphics/gdiffgui.cpp graphics/gdiffgui.h
    graphics/gdiffimage.cpp graphics/gdiffimage.h
    graphics/gdiffwindows.h
    graphics/gfilechooser.cpp graphics/gfilechooser.h
    graphics/gfontchooser.cpp graphics/gfontchooser.h
    graphics/ggenericinteractor.h
    graphics/glabel.cpp graphics/glabel.h
    graphics/glayout.cpp graphics/glayout.h
    graphics/goptionpane.cpp graphics/goptionpane.h
    graphics/gradiobutton.cpp graphics/gradiobutton.h
    graphics/gscrollbar.cpp graphics/gscrollbar.h
    graphics/gscrollpane.cpp graphics/gscrollpane.h
    graphics/gslider.cpp graphics/gslider.h
    graphics/gspacer.cpp graphics/gspacer.h
    graphics/gtable.cpp graphics/gtable.h graphics/gtableqt.cpp graphics/gtablestyle.cpp
    graphics/gtableaddedcells.cpp graphics/gtableaddedcells.h graphics/gtablerowsaside.cpp
    graphics/gtablerowsaside.h
    graphics/gtextarea.cpp graphics/gtextarea.h
    graphics/gtexteditinteractor.cpp graphics/gtexteditinteractor.h
    graphics/gtextfield.cpp graphics/gtextfield.h
    graphics/gwindow.cpp graphics/gwindow.h graphics/gwindowmenus.cpp graphics/gwindowscreen.cpp)

set(TOLVANE_LAYER_console
    console/console.cpp console/console.h
    console/consolekeyboard.cpp
    console/consolelineeditor.cpp console/consolelineeditor.h
    console/consolelinelimit.cpp console/consolelinelimit.h
    console/consolemenus.cpp
    console/consoleoutput.cpp
    console/consolescripts.cpp console/consolescripts.h
    console/consolesettings.cpp console/consolesettings.h
    console/consolesink.h
    console/consolestreambuf.cpp console/consolestreambuf.h
    console/consoletranscript.cpp console/consoletranscript.h
    console/consolewordwrap.cpp console/consolewordwrap.h
    console/consolewindow.cpp console/consolewindow.h)

# The self-test harness.
set(TOLVANE_LAYER_testing
    testing/expectations.cpp testing/expectations.h
    testing/memorydiagnostics.cpp testing/memorydiagnostics.h
    testing/resultspage.cpp testing/resultspage.h
    testing/resultswindow.cpp testing/resultswindow.h
    testing/simpletest.cpp testing/simpletest.h
    testing/testcase.cpp testing/testcase.h
    testing/testgroups.cpp
    testing/textutils.cpp testing/textutils.h)

# The process entry point: the tolvane_main target.
set(TOLVANE_LAYER_entry
    private/main.cpp)
