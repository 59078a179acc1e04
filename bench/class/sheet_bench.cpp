// The class marks sheet against what it stands beside: opening it for 1,000 students against the
// first frame of the class list of the same class; one keystroke's redraw for 30 and for 1,000
// students; saving 28 edited students against 28 of markbook's saves of the same records.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_class_folder.h"
#include "class/marks_sheet.h"
#include "class/score_slot.h"
#include "class/sheet_save.h"
#include "heap_meter.h"
#include "platform/pc/console.h"
#include "platform/pc/headless.h"
#include "platform/pc/key_string.h"
#include "records/record_as_loaded.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "records/record_save.h"
#include "roster/roster_run.h"
#include "roster/sheet_view.h"

namespace mb::bench {
namespace {

constexpr int kSavedStudents = 28;

struct InClass {
  explicit InClass(int count) : before(std::filesystem::current_path()) {
    std::filesystem::current_path(BenchClassFolder(count));
  }
  ~InClass() { std::filesystem::current_path(before); }
  std::filesystem::path before;
};

// roster from its start to the first full frame of the class list on the headless console.
void BM_ListFirstFrame(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  const RosterOptions options;
  for (auto _ : state) {
    InstallHeadless({CharKey('q')});
    const RosterEnd end = RunRoster(options);
    benchmark::DoNotOptimize(end.kind);
  }
}

// From the key that opens the sheet to its first full frame: every record read again, sorted,
// drawn and presented.
void BM_SheetOpen(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  InstallHeadless({});
  for (auto _ : state) {
    MarksSheet sheet = OpenMarksSheet("records/", {});
    LoadSheetRows(sheet, 0, CurrentSheetGeometry().list_rows);  // the rows in sight
    DrawMarksSheet(sheet, {}, {}, "");
    PresentConsole();
    benchmark::DoNotOptimize(sheet.rows.data());
  }
  // The heap a student takes, at opening and once every record has been read (by a fill).
  const size_t before = LiveHeapBytes();
  MarksSheet sheet = OpenMarksSheet("records/", {});
  const size_t opened = LiveHeapBytes();
  LoadSheetRows(sheet, 0, static_cast<int>(sheet.rows.size()));
  const auto per_student = [&state](size_t bytes) {
    return static_cast<double>(bytes) / static_cast<double>(state.range(0));
  };
  state.counters["bytes_per_student_open"] = per_student(opened - before);
  state.counters["bytes_per_student"] = per_student(LiveHeapBytes() - before);
}

// A digit typed into a cell: the sheet drawn again and presented.
void BM_SheetDigitRedraw(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  InstallHeadless({});
  MarksSheet sheet = OpenMarksSheet("records/", {});
  LoadSheetRows(sheet, 0, static_cast<int>(sheet.rows.size()));
  SheetView view;
  view.row = static_cast<int>(sheet.rows.size()) / 2;
  RevealCursor(view, CurrentSheetGeometry(), static_cast<int>(sheet.rows.size()));
  CellEdit edit{true, ""};
  int n = 0;
  for (auto _ : state) {
    edit.text = std::to_string(n++ % 100);
    DrawMarksSheet(sheet, view, edit, "");
    PresentConsole();
  }
}

// Enter on a typed mark: the row's lock looked at, the mark stored and graded, the cursor one
// row down, the sheet drawn again and presented.
void BM_SheetEnterRedraw(benchmark::State& state) {
  const InClass in_class(static_cast<int>(state.range(0)));
  InstallHeadless({});
  MarksSheet sheet = OpenMarksSheet("records/", {});
  LoadSheetRows(sheet, 0, static_cast<int>(sheet.rows.size()));
  const int count = static_cast<int>(sheet.rows.size());
  SheetView view;
  int n = 0;
  for (auto _ : state) {
    view.row = n % count;
    benchmark::DoNotOptimize(RowLockedReason(sheet, view.row).size());
    SetMark(sheet, view.row, 0, std::to_string(n++ % 100));
    ++view.row;
    RevealCursor(view, CurrentSheetGeometry(), count);
    DrawMarksSheet(sheet, view, {}, "");
    PresentConsole();
    sheet.undo.clear();
  }
}

// 28 edited students saved by the sheet: each one's lock taken and given up, the record read
// again and compared, kept in the history and written.
void BM_SheetSave28(benchmark::State& state) {
  const InClass in_class(100);
  MarksSheet sheet = OpenMarksSheet("records/", {});
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int row = 0; row < kSavedStudents; ++row) {
      SetMark(sheet, row, 0, std::to_string(n % 100));
    }
    ++n;
    state.ResumeTiming();
    for (int row = 0; row < kSavedStudents; ++row) {
      benchmark::DoNotOptimize(SaveSheetRow(sheet, row).outcome);
    }
  }
}

// (Both in real time: a save waits for the disk, which the CPU time leaves out.)
// The same 28 records saved as markbook saves each one, its lock held from before: the file
// read again and compared with the bytes loaded, the history copy (checked) and the write.
void BM_MarkbookSave28(benchmark::State& state) {
  const InClass in_class(100);
  MarksSheet sheet = OpenMarksSheet("records/", {});
  LoadSheetRows(sheet, 0, kSavedStudents);
  std::vector<GradeRecord> records;
  for (int row = 0; row < kSavedStudents; ++row) {
    records.push_back(UnpackRecord(sheet.rows[static_cast<size_t>(row)].record));
  }
  std::vector<RecordLock> locks(kSavedStudents);
  std::vector<RecordAsLoaded> loaded(kSavedStudents);
  for (int row = 0; row < kSavedStudents; ++row) {
    const std::string& name = sheet.listing.entries[static_cast<size_t>(row)].record_name;
    ClaimRecord("records/", name, "markbook", locks[static_cast<size_t>(row)]);
    LoadRecordForEditing("records/", name, records[static_cast<size_t>(row)],
                         loaded[static_cast<size_t>(row)]);
  }
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int row = 0; row < kSavedStudents; ++row) {
      records[static_cast<size_t>(row)].value[SlotField(0)] = std::to_string(n % 100);
    }
    ++n;
    state.ResumeTiming();
    for (int row = 0; row < kSavedStudents; ++row) {
      const auto i = static_cast<size_t>(row);
      benchmark::DoNotOptimize(SaveLoadedRecord("records/", sheet.listing.entries[i].record_name,
                                                records[i], loaded[i], false)
                                   .outcome);
    }
  }
  for (RecordLock& lock : locks) {
    ReleaseRecordLock(lock);
  }
}

BENCHMARK(BM_ListFirstFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetOpen)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetDigitRedraw)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetEnterRedraw)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetSave28)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkbookSave28)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mb::bench
