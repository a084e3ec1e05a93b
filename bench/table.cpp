// A 1,000 by 20 table filled cell by cell and read back from the student thread, beside the
// same work done on a QTableWidget directly on the GUI thread and beside as many bare bridge
// round trips, in the same run. Runs under the library's own start-up; the tables are shown, as
// windows whose closing does not end the program.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTableWidget>
#include <chrono>
#include <functional>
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

GTable* shownTable() {
    auto* table = new GTable(ROWS, COLUMNS);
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

BENCHMARK(BM_GTableFillFromStudentThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GTableReadFromStudentThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetFillOnGuiThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableWidgetReadOnGuiThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBridgeRoundTrips)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBesideBridgeAndDirect)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
