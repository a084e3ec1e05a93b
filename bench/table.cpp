// A 1,000 by 20 table filled cell by cell and read back from the student thread, beside the
// same work done on a QTableWidget directly on the GUI thread and beside as many bare bridge
// round trips, in the same run; and an empty table resized to spreadsheet sizes and painted,
// beside a QTableWidget and a QStandardItemModel of the same size. Runs under the library's own
// start-up; the tables are shown, as windows whose closing does not end the program. Tall tables
// resized from another size, beside the same resize from an empty table and, for a shrink, beside
// a shrink to nothing.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QString>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gtable.h"
#include "graphics/gthread.h"

#include "guibenchmain.h"

namespace {

const int ROWS = 1000;
const int COLUMNS = 20;
const int CELLS = ROWS * COLUMNS;

void onGuiThread(const std::function<void()>& work) {
    GThread::runOnQtGuiThread(work);
}

std::vector<std::string> cellTexts() {
    std::vector<std::string> texts;
    texts.reserve(CELLS);
    for (int cell = 0; cell < CELLS; cell++) {
        texts.push_back("cell " + std::to_string(cell));
    }
    return texts;
}

// The time of one cell, whatever the iterations.
void countCells(benchmark::State& state) {
    state.counters["per_cell"] = benchmark::Counter(
        CELLS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// On the GUI thread.
void showAsWindow(QWidget* widget) {
    widget->setParent(nullptr);
    widget->setAttribute(Qt::WA_QuitOnClose, false);
    widget->resize(800, 600);
    widget->show();
}

GTable* shownTable(int rows = ROWS, int columns = COLUMNS) {
    auto* table = new GTable(rows, columns);
    QWidget* widget = table->getWidget();
    onGuiThread([widget] { showAsWindow(widget); });
    return table;
}

void dispose(GTable* table) {
    QWidget* widget = table->getWidget();
    delete table;
    onGuiThread([widget] { delete widget; });
}

void BM_GTableFillFromStudentThread(benchmark::State& state) {
    const std::vector<std::string> texts = cellTexts();
    GTable* table = shownTable();
    for (auto _ : state) {
        for (int row = 0; row < ROWS; row++) {
            for (int column = 0; column < COLUMNS; column++) {
                table->set(row, column, texts[row * COLUMNS + column]);
            }
        }
        state.PauseTiming();
        table->clear();
        state.ResumeTiming();
    }
    countCells(state);
    dispose(table);
}

void BM_GTableReadFromStudentThread(benchmark::State& state) {
    GTable* table = shownTable();
    table->fill("cell");
    for (auto _ : state) {
        for (int row = 0; row < ROWS; row++) {
            for (int column = 0; column < COLUMNS; column++) {
                benchmark::DoNotOptimize(table->get(row, column));
            }
        }
    }
    countCells(state);
    dispose(table);
}

// Baselines: a QTableWidget written and read directly on the GUI thread.
void BM_QTableWidgetFillOnGuiThread(benchmark::State& state) {
    const std::vector<std::string> texts = cellTexts();
    onGuiThread([&] {
        QTableWidget table(ROWS, COLUMNS);
        showAsWindow(&table);
        for (auto _ : state) {
            for (int row = 0; row < ROWS; row++) {
                for (int column = 0; column < COLUMNS; column++) {
                    const QString text = QString::fromStdString(texts[row * COLUMNS + column]);
                    table.model()->setData(table.model()->index(row, column), text);
                }
            }
            state.PauseTiming();
            table.clear();
            state.ResumeTiming();
        }
    });
    countCells(state);
}

void BM_QTableWidgetReadOnGuiThread(benchmark::State& state) {
    onGuiThread([&] {
        QTableWidget table(ROWS, COLUMNS);
        showAsWindow(&table);
        for (int row = 0; row < ROWS; row++) {
            for (int column = 0; column < COLUMNS; column++) {
                table.setItem(row, column, new QTableWidgetItem("cell"));
            }
        }
        for (auto _ : state) {
            for (int row = 0; row < ROWS; row++) {
                for (int column = 0; column < COLUMNS; column++) {
                    QAbstractItemModel* model = table.model();
                    benchmark::DoNotOptimize(
                        model->data(model->index(row, column)).toString().toStdString());
                }
            }
        }
    });
    countCells(state);
}

void BM_BareBridgeRoundTrips(benchmark::State& state) {
    for (auto _ : state) {
        for (int cell = 0; cell < CELLS; cell++) {
            GThread::runOnQtGuiThread([] {});
        }
    }
    countCells(state);
}

// The three fills taken in turn within each iteration, so that they share the machine's load:
// the ratio is the table's fill over one bare round trip plus one direct write, per cell.
void BM_FillBesideBridgeAndDirect(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> texts = cellTexts();
    GTable* table = shownTable();
    QTableWidget* direct = nullptr;
    onGuiThread([&direct] {
        direct = new QTableWidget(ROWS, COLUMNS);
        showAsWindow(direct);
    });
    Clock::duration tableTime{};
    Clock::duration bridgeTime{};
    Clock::duration directTime{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (int cell = 0; cell < CELLS; cell++) {
            table->set(cell / COLUMNS, cell % COLUMNS, texts[cell]);
        }
        tableTime += Clock::now() - start;
        start = Clock::now();
        for (int cell = 0; cell < CELLS; cell++) {
            GThread::runOnQtGuiThread([] {});
        }
        bridgeTime += Clock::now() - start;
        onGuiThread([&] {
            const Clock::time_point directStart = Clock::now();
            for (int cell = 0; cell < CELLS; cell++) {
                const QString text = QString::fromStdString(texts[cell]);
                direct->model()->setData(direct->model()->index(cell / COLUMNS, cell % COLUMNS),
                                         text);
            }
            directTime += Clock::now() - directStart;
        });
        table->clear();
        onGuiThread([direct] { direct->clear(); });
    }
    const double cells = static_cast<double>(state.iterations()) * CELLS;
    auto perCell = [cells](Clock::duration time) {
        return std::chrono::duration<double, std::micro>(time).count() / cells;
    };
    state.counters["table_us"] = perCell(tableTime);
    state.counters["bridge_us"] = perCell(bridgeTime);
    state.counters["direct_us"] = perCell(directTime);
    state.counters["ratio"] = perCell(tableTime) / (perCell(bridgeTime) + perCell(directTime));
    dispose(table);
    onGuiThread([direct] { delete direct; });
}

// Resident memory in MiB, read from the kernel: now, and the peak since the last reset.
double statusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024;
        }
    }
    return 0;
}

// Freed memory goes back to the system and the peak starts again from what is resident now.
void resetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One resize of an empty shown table per iteration: its time, the peak memory it took on the
// way and the memory it keeps. The table is made and disposed of outside the timing.
struct Resizable {
    std::function<void()> make;
    std::function<void(int rows, int columns)> resize;
    std::function<void()> dispose;
};

// The target size is the benchmark's first two arguments.
void measureResize(benchmark::State& state, const Resizable& table) {
    const int rows = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    double peak = 0;
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.make();
        resetPeakMemory();
        const double before = statusMiB("VmRSS");
        state.ResumeTiming();
        table.resize(rows, columns);
        state.PauseTiming();
        peak = std::max(peak, statusMiB("VmHWM") - before);
        kept = std::max(kept, statusMiB("VmRSS") - before);
        table.dispose();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["kept_MiB"] = kept;
}

void BM_GTableResize(benchmark::State& state) {
    GTable* table = nullptr;
    measureResize(state, {[&table] { table = shownTable(0, 0); },
                          [&table](int rows, int columns) { table->resize(rows, columns); },
                          [&table] { dispose(table); }});
}

// From the size of the third and fourth arguments: the baseline is BM_GTableResize to the same
// target, from an empty table.
void BM_GTableResizeFrom(benchmark::State& state) {
    const int fromRows = static_cast<int>(state.range(2));
    const int fromColumns = static_cast<int>(state.range(3));
    GTable* table = nullptr;
    measureResize(state,
                  {[&table, fromRows, fromColumns] { table = shownTable(fromRows, fromColumns); },
                   [&table](int rows, int columns) { table->resize(rows, columns); },
                   [&table] { dispose(table); }});
}

// Baselines: the same resize of Qt's own table widget and of a standard item model in a view.
void BM_QTableWidgetResize(benchmark::State& state) {
    std::unique_ptr<QTableWidget> table;
    measureResize(state, {[&table] {
                              onGuiThread([&table] {
                                  table = std::make_unique<QTableWidget>(0, 0);
                                  showAsWindow(table.get());
                              });
                          },
                          [&table](int rows, int columns) {
                              onGuiThread([&table, rows, columns] {
                                  table->setRowCount(rows);
                                  table->setColumnCount(columns);
                              });
                          },
                          [&table] { onGuiThread([&table] { table.reset(); }); }});
}

void BM_QStandardItemModelResize(benchmark::State& state) {
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QTableView> view;
    measureResize(state, {[&model, &view] {
                              onGuiThread([&model, &view] {
                                  model = std::make_unique<QStandardItemModel>(0, 0);
                                  view = std::make_unique<QTableView>();
                                  view->setModel(model.get());
                                  showAsWindow(view.get());
                              });
                          },
                          [&model](int rows, int columns) {
                              onGuiThread([&model, rows, columns] {
                                  model->setRowCount(rows);
                                  model->setColumnCount(columns);
                              });
                          },
                          [&model, &view] {
                              onGuiThread([&model, &view] {
                                  view.reset();
                                  model.reset();
                              });
                          }});
}

// More rows than an 800 by 600 window shows.
const int FORMATTED_ROWS = 100;

// One full paint of what a resized table shows, as its window would paint it.
void measurePaint(benchmark::State& state, QWidget* table) {
    onGuiThread([&state, table] {
        for (auto _ : state) {
            benchmark::DoNotOptimize(table->grab());
        }
    });
}

void BM_GTablePaintResized(benchmark::State& state) {
    // A styled row and column, so that the new cells show a merged style.
    GTable* table = shownTable(1, 1);
    table->setRowBackground(0, 0xEEEEEE);
    table->setColumnForeground(0, 0x3366CC);
    table->resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    measurePaint(state, table->getWidget());
    dispose(table);
}

// The baseline's cells in sight carry the same four formats as items of their own, and its
// columns share the width as the table's do.
void BM_QTableWidgetPaint(benchmark::State& state) {
    std::unique_ptr<QTableWidget> table;
    onGuiThread([&table, &state] {
        table = std::make_unique<QTableWidget>(0, 0);
        showAsWindow(table.get());
        table->setRowCount(static_cast<int>(state.range(0)));
        table->setColumnCount(static_cast<int>(state.range(1)));
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        const QFont font = table->font();
        for (int row = 0; row < FORMATTED_ROWS; row++) {
            for (int column = 0; column < table->columnCount(); column++) {
                auto* item = new QTableWidgetItem();
                item->setBackground(QColor(0xEEEEEE));
                item->setForeground(QColor(0x3366CC));
                item->setFont(font);
                item->setData(Qt::TextAlignmentRole,
                              static_cast<unsigned int>(Qt::AlignLeft | Qt::AlignVCenter));
                table->setItem(row, column, item);
            }
        }
    });
    measurePaint(state, table.get());
    onGuiThread([&table] { table.reset(); });
}

BENCHMARK(BM_GTableFillFromStudentThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GTableReadFromStudentThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetFillOnGuiThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetReadOnGuiThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBridgeRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBesideBridgeAndDirect)->UseRealTime()->Unit(benchmark::kMillisecond);

// Spreadsheet sizes: a million cells as 10,000 rows of 100, and as 1,000 by 1,000.
void spreadsheetSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({10000, 100})->Args({1000, 1000})->UseRealTime();
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GTableResize)->Apply(spreadsheetSizes);
// Tall tables that lose columns as they gain rows, from a small one, from a million cells and
// from a wide one of the same cells; tall tables, and a small one, that only gain or lose columns;
// tall tables shrunk to a small size with other columns, beside the same tables shrunk to nothing
// and beside building the small size from an empty table.
BENCHMARK(BM_GTableResize)
    ->Args({200000, 5})
    ->Args({2000000, 5})
    ->Args({5000000, 2})
    ->Args({200000, 10})
    ->Args({100, 20})
    ->Args({100, 100})
    ->Args({3, 3})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GTableResizeFrom)
    ->Args({200000, 5, 10, 10})
    ->Args({2000000, 5, 10, 10})
    ->Args({5000000, 2, 100, 100})
    ->Args({5000000, 2, 2, 5000000})
    ->Args({200000, 10, 200000, 5})
    ->Args({200000, 5, 200000, 10})
    ->Args({100, 20, 100, 10})
    ->Args({100, 100, 5000000, 2})
    ->Args({0, 0, 5000000, 2})
    ->Args({3, 3, 2000000, 5})
    ->Args({0, 0, 2000000, 5})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetResize)->Apply(spreadsheetSizes);
BENCHMARK(BM_QStandardItemModelResize)->Apply(spreadsheetSizes);
BENCHMARK(BM_GTablePaintResized)->Apply(spreadsheetSizes);
BENCHMARK(BM_QTableWidgetPaint)->Apply(spreadsheetSizes);

} // namespace
