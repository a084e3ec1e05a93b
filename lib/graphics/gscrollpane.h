#pragma once

#include <QScrollArea>
#include <atomic>
#include <cstdint>
#include <string>

#include "graphics/ginteractor.h"

class _Internal_QScrollArea;

// Shows one other interactor in a scroll area, with a policy for each scroll bar. With
// interactor stretch on, the shown interactor grows to the room the pane has. The pane never
// deletes the interactor it shows.
class GScrollPane : public GInteractor {
public:
    enum ScrollBarPolicy : int32_t {
        SCROLLBAR_AS_NEEDED = 0,
        SCROLLBAR_ALWAYS = 1,
        SCROLLBAR_NEVER = 2
    };

    explicit GScrollPane(GInteractor* interactor, QWidget* parent = nullptr);
    ~GScrollPane() override;

    _Internal_QWidget* getInternalWidget() const override;
    std::string getType() const override;
    QWidget* getWidget() const override;

    virtual GScrollPane::ScrollBarPolicy getHorizontalScrollBarPolicy() const;
    virtual GScrollPane::ScrollBarPolicy getVerticalScrollBarPolicy() const;
    virtual GInteractor* getInteractor() const;
    virtual bool isInteractorStretch() const;
    virtual void setHorizontalScrollBarPolicy(GScrollPane::ScrollBarPolicy policy);
    virtual void setScrollBarPolicy(GScrollPane::ScrollBarPolicy policy);
    virtual void setVerticalScrollBarPolicy(GScrollPane::ScrollBarPolicy policy);
    virtual void setInteractorStretch(bool stretch);

    // Qt's policy for ours; an unknown value is as needed.
    static Qt::ScrollBarPolicy toQtScrollBarPolicy(GScrollPane::ScrollBarPolicy policy);

private:
    // Set and cleared on the GUI thread; the widget clears it when Qt deletes it.
    std::atomic<_Internal_QScrollArea*> _iqscrollarea;
    GInteractor* _interactor;
    // Kept as given, on the caller's thread.
    std::atomic<ScrollBarPolicy> _horizontalScrollBarPolicy;
    std::atomic<ScrollBarPolicy> _verticalScrollBarPolicy;

    friend class _Internal_QScrollArea;
};

// Fires no events of its own.
class _Internal_QScrollArea : public tolvanelib::InteractorWidget<QScrollArea, GScrollPane> {
    Q_OBJECT

public:
    _Internal_QScrollArea(GScrollPane* scrollPane, QWidget* parent = nullptr);
    ~_Internal_QScrollArea() override;
};
