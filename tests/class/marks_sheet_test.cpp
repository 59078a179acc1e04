/*
 * Exercises the marks sheet from opening to saving: OpenMarksSheet loads the folder, SetMark and
 * FillMarks change marks in memory, and SaveSheetRow writes one row back to its record. Results
 * are checked both in the sheet and by reading the record files again. Edits stay pending until
 * they are saved, dropped or undone. Rows are looked up by record name, because sorting moves
 * them.
 */
#include "class/marks_sheet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "class/score_slot.h"
#include "class/sheet_save.h"
#include "records/record_claim.h"
#include "records/record_file.h"
#include "support/roster_fixture.h"

namespace mb {
namespace {

// A record with something in every field, so that a change of any field shows: commas and
// blanks, the Custom layout (whose computation would empty field 88), cut-offs.
GradeRecord FullRecord(std::string_view name) {
  GradeRecord record;
  for (int f = 1; f <= kFieldCount; ++f) {
    // Below 97 a field holds its own number as text: slot P2.1 is field 26 and holds "26", which
    // the case that edits a mark back relies on.
    record.value[static_cast<size_t>(f)] = std::to_string(f % 97);
  }
  record.value[1] = std::string(name);
  record.value[2] = "50";
  record.value[3] = "25";
  record.value[4] = "25";
  record.value[5] = "0";
  record.value[7] = "";
  // Field 9 is slot P1.4. " 7" and "7" are different texts, so typing 7 there counts as a change.
  record.value[9] = " 7";
  record.value[86] = "Custom";
  record.value[87] = "a, b";
  record.value[88] = "keep me";
  return record;
}

class MarksSheetTest : public test::InRecordsFolder {
 protected:
  void SetUp() override {
    InRecordsFolder::SetUp();
    WriteRecord("records/", "ann", FullRecord("Lee, Ann"));
    WriteRecord("records/", "bob", FullRecord("Ng, Bob"));
    WriteRecord("records/", "cid", FullRecord("Oz, Cid"));
  }

  // The index fits both listing.entries and rows, which run in parallel, and holds until the next
  // sort. An unknown name fails the test without stopping it and returns 0, as a fatal assertion
  // cannot be used in a function that returns a value.
  static int RowOf(const MarksSheet& sheet, std::string_view record_name) {
    for (size_t i = 0; i < sheet.listing.entries.size(); ++i) {
      if (sheet.listing.entries[i].record_name == record_name) {
        return static_cast<int>(i);
      }
    }
    ADD_FAILURE() << record_name << " is not in the sheet";
    return 0;
  }

  // Reads the file afresh, so that a comparison sees what was written and not what the sheet holds
  // in memory.
  static GradeRecord OnDisk(std::string_view record_name) {
    GradeRecord record;
    EXPECT_TRUE(LoadRecord("records/", record_name, record).ok);
    return record;
  }
};

// One cell's edit as a test gives it: a slot label and the text typed.
struct Edit {
  const char* slot;
  const char* text;
};

// Saving changes exactly the slots whose value the edits changed; every other field, the name,
// weights, notes, cut-offs and field 88 of the Custom layout, stays as it was on disk.
TEST_F(MarksSheetTest, SaveChangesOnlyTheEditedSlots) {
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    std::vector<const char*> changed;  // slot labels expected to differ after the save
  };
  const Case cases[] = {
      {"one mark", {{"P2.6", "85"}}, {"P2.6"}},
      {"a mark into an empty slot", {{"P1.2", "0"}}, {"P1.2"}},
      {"a cleared slot", {{"P4.20", ""}}, {"P4.20"}},
      {"a slot holding blanks", {{"P1.4", "7"}}, {"P1.4"}},
      {"several periods",
       {{"P1.1", "1"}, {"P3.20", "300"}, {"P4.1", "999"}},
       {"P1.1", "P3.20", "P4.1"}},
      {"edited and edited back", {{"P2.1", "5"}, {"P2.1", "26"}}, {}},
      {"the last of two edits counts", {{"P2.2", "5"}, {"P2.2", "6"}}, {"P2.2"}},
  };
  for (const Case& c : cases) {
    // The previous case may have saved its marks, so the record is reset before the sheet loads
    // it.
    WriteRecord("records/", "ann", FullRecord("Lee, Ann"));
    const std::string before_bytes = ReadFile("records/ann.scr");
    MarksSheet sheet = OpenMarksSheet("records/", {});
    const int row = RowOf(sheet, "ann");
    for (const Edit& edit : c.edits) {
      SetMark(sheet, row, *ParseSlotLabel(edit.slot), edit.text);
    }
    const RowSave saved = SaveSheetRow(sheet, row);
    EXPECT_EQ(saved.outcome, c.changed.empty() ? RowSaveOutcome::kNothing : RowSaveOutcome::kSaved)
        << c.what << ": " << saved.message;
    const GradeRecord before = FullRecord("Lee, Ann");
    const GradeRecord after = OnDisk("ann");
    std::vector<std::string> changed;
    for (int f = 1; f <= kFieldCount; ++f) {
      if (before.value[static_cast<size_t>(f)] != after.value[static_cast<size_t>(f)]) {
        // Fields 6 to 85 are the slots, four periods of twenty: P2.6 is field 6 + 20 + 5 = 31.
        // Other fields show as bare numbers. The list is in field order, so a case must name its
        // changed slots in that order too.
        changed.push_back(f >= 6 && f <= 85 ? SlotLabel(SlotIndex(f)) : std::to_string(f));
      }
    }
    EXPECT_EQ(changed, std::vector<std::string>(c.changed.begin(), c.changed.end())) << c.what;
    // The last text typed into a slot is what the file holds.
    for (const Edit& edit : c.edits) {
      const int field = SlotField(*ParseSlotLabel(edit.slot));
      // Searches from the back for the last edit of the same slot; for P2.2 that is "6" for both
      // edits. The search cannot fail, since the edit itself is in the list.
      const auto last = std::find_if(c.edits.rbegin(), c.edits.rend(), [&edit](const Edit& e) {
        return std::string_view(e.slot) == edit.slot;
      });
      EXPECT_EQ(after.value[static_cast<size_t>(field)], last->text) << c.what << " " << edit.slot;
    }
    if (c.changed.empty()) {
      EXPECT_EQ(ReadFile("records/ann.scr"), before_bytes) << c.what << ": nothing written";
    }
    EXPECT_FALSE(HasPending(sheet.rows[static_cast<size_t>(row)])) << c.what;
  }
}

TEST_F(MarksSheetTest, MarksAreWhatTheScoreMaskAdmitsUpToTheColumnsMaximum) {
  MarksSheet sheet = OpenMarksSheet("records/", {});
  // Slot 0 gets a maximum, while slot 1 stays as opened and admits 999. A typed " 5" is refused
  // although a loaded record may hold such a blank, as P1.4 does.
  sheet.columns.slot[0].maximum = 20;
  sheet.columns.slot[0].name = "Quiz 1";
  struct Case {
    int slot;
    const char* text;
    const char* why;  // empty when admitted
  };
  const Case cases[] = {
      {0, "", ""},
      {0, "0", ""},
      {0, "20", ""},
      {0, "21", "21 is above the 20 that Quiz 1 is out of."},
      {1, "999", ""},
      {1, "1000", "A mark has at most 3 digits."},
      {1, "8a", "A mark is digits only."},
      {1, " 5", "A mark is digits only."},
      {1, "-1", "A mark is digits only."},
      {1, "4.5", "A mark is digits only."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkProblem(sheet, c.slot, c.text), c.why)
        << "slot " << c.slot << " \"" << c.text << "\"";
  }
}

TEST_F(MarksSheetTest, UndoAndRedoStepThroughMarksAndFillsAndFollowTheOrder) {
  MarksSheet sheet = OpenMarksSheet("records/", {});
  const int slot = *ParseSlotLabel("P1.2");  // field 7, empty in every record
  const int ann = RowOf(sheet, "ann");
  SetMark(sheet, ann, slot, "15");
  const std::vector<int> fillable = FillableRows(sheet, slot);
  EXPECT_EQ(fillable.size(), 2u) << "ann's cell is no longer empty";
  // This fill is one undo step for both rows: the first undo below empties bob and cid together.
  FillMarks(sheet, slot, fillable, "20");
  EXPECT_EQ(PendingRowCount(sheet), 3);

  // Turned around, the rows move; the undo steps go with their students.
  SortSheet(sheet, {OrderKey::kName, true});
  const auto cell = [&sheet, slot](std::string_view name) {
    return std::string(RowScore(sheet.rows[static_cast<size_t>(RowOf(sheet, name))], slot));
  };
  CellChange where;
  ASSERT_TRUE(UndoChange(sheet, where));  // the fill
  EXPECT_EQ(cell("bob"), "");
  EXPECT_EQ(cell("cid"), "");
  EXPECT_EQ(cell("ann"), "15");
  ASSERT_TRUE(UndoChange(sheet, where));
  // The reported row is the one the student has now, after the sort, not the one at the time of
  // the edit.
  EXPECT_EQ(where.row, RowOf(sheet, "ann"));
  EXPECT_EQ(cell("ann"), "");
  EXPECT_EQ(PendingRowCount(sheet), 0) << "back to what was loaded: nothing to save";
  EXPECT_FALSE(UndoChange(sheet, where));
  ASSERT_TRUE(RedoChange(sheet, where));
  EXPECT_EQ(cell("ann"), "15");
  // A new edit ends the redo.
  SetMark(sheet, RowOf(sheet, "bob"), slot, "3");
  // The fill was still waiting to be redone; the edit of bob has discarded it.
  EXPECT_FALSE(RedoChange(sheet, where));
  EXPECT_EQ(sheet.listing.entries[static_cast<size_t>(RowOf(sheet, "bob"))].standing,
            sheet.listing.entries[static_cast<size_t>(RowOf(sheet, "cid"))].standing);
}

TEST_F(MarksSheetTest, AStudentInUseIsNeitherEditedNorSaved) {
  MarksSheet sheet = OpenMarksSheet("records/", {});
  const int bob = RowOf(sheet, "bob");
  SetMark(sheet, bob, 0, "50");
  SetMark(sheet, RowOf(sheet, "ann"), 0, "51");
  RecordLock lock;
  // The claim is made after the edit, so the row has something to save when it turns out to be in
  // use. It is held by this very process, and the save has to respect it all the same.
  ASSERT_TRUE(ClaimRecord("records/", "bob", "markbook", lock).ok);
  const std::string before = ReadFile("records/bob.scr");
  EXPECT_EQ(RowLockedReason(sheet, bob).substr(0, 22), "In use by markbook of ");
  const RowSave saved = SaveSheetRow(sheet, bob);
  EXPECT_EQ(saved.outcome, RowSaveOutcome::kInUse);
  EXPECT_EQ(ReadFile("records/bob.scr"), before);
  EXPECT_TRUE(HasPending(sheet.rows[static_cast<size_t>(bob)])) << "the edit is kept";
  // Slot 1 is field 7, empty in the three records, so bob being in use is what brings the count
  // down to 2.
  EXPECT_EQ(FillableRows(sheet, 1).size(), 2u) << "a fill leaves bob out";
  EXPECT_EQ(SaveSheetRow(sheet, RowOf(sheet, "ann")).outcome, RowSaveOutcome::kSaved);
  ReleaseRecordLock(lock);
  EXPECT_EQ(SaveSheetRow(sheet, bob).outcome, RowSaveOutcome::kSaved);
  EXPECT_EQ(OnDisk("bob").value[6], "50");
}

TEST_F(MarksSheetTest, AChangeOnDiskIsReportedAndTheTeacherChooses) {
  for (const ChangedOnDisk choice : {ChangedOnDisk::kOverwrite, ChangedOnDisk::kDrop}) {
    WriteRecord("records/", "ann", FullRecord("Lee, Ann"));
    MarksSheet sheet = OpenMarksSheet("records/", {});
    const int ann = RowOf(sheet, "ann");
    SetMark(sheet, ann, 0, "77");
    GradeRecord theirs = FullRecord("Lee, Ann");
    theirs.value[2] = "40";  // a colleague changed a weight
    theirs.value[6] = "12";  // and the very mark
    WriteRecord("records/", "ann", theirs);
    // A save without a choice hands back the record it found on disk; the second call carries the
    // answer.
    const RowSave asked = SaveSheetRow(sheet, ann);
    ASSERT_EQ(asked.outcome, RowSaveOutcome::kChangedOnDisk);
    EXPECT_EQ(asked.on_disk.value[2], "40");
    EXPECT_EQ(OnDisk("ann").value, theirs.value) << "nothing written before the choice";
    const RowSave chosen = SaveSheetRow(sheet, ann, choice);
    GradeRecord want = theirs;
    if (choice == ChangedOnDisk::kOverwrite) {
      EXPECT_EQ(chosen.outcome, RowSaveOutcome::kSaved);
      want.value[6] = "77";  // only the edited slot is the sheet's; the weight stays theirs
    } else {
      EXPECT_EQ(chosen.outcome, RowSaveOutcome::kDropped);
    }
    // Overwriting leaves weight 40 and mark 77, dropping leaves 40 and 12.
    EXPECT_EQ(OnDisk("ann").value, want.value);
    // The sheet's own copy must follow the file after either choice, or later edits would start
    // from outdated values.
    EXPECT_EQ(UnpackRecord(sheet.rows[static_cast<size_t>(ann)].record).value, want.value);
    EXPECT_FALSE(HasPending(sheet.rows[static_cast<size_t>(ann)]));
  }
}

// A record that cannot be written keeps its edits and says why; the other rows are saved.
TEST_F(MarksSheetTest, AFailedSaveKeepsTheRowsEdits) {
  MarksSheet sheet = OpenMarksSheet("records/", {});
  for (const char* name : {"ann", "bob", "cid"}) {
    SetMark(sheet, RowOf(sheet, name), 0, "66");
  }
  const std::string before = ReadFile("records/bob.scr");
  // Read-only mode makes the write fail for an ordinary user; root is not held back by it, so the
  // test has to run without root rights.
  ASSERT_EQ(chmod("records/bob.scr", 0444), 0);
  std::vector<RowSaveOutcome> outcomes;
  // The list of rows is built once, before the first save, so rows that stop being pending do not
  // disturb the loop.
  for (const int row : RowsToSave(sheet)) {
    outcomes.push_back(SaveSheetRow(sheet, row).outcome);
  }
  const SheetRow& bob = sheet.rows[static_cast<size_t>(RowOf(sheet, "bob"))];
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RowSaveOutcome::kSaved), 2);
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), RowSaveOutcome::kFailed), 1);
  EXPECT_TRUE(HasPending(bob));
  EXPECT_EQ(RowScore(bob, 0), "66");
  EXPECT_NE(bob.problem.find("Permission denied"), std::string::npos) << bob.problem;
  EXPECT_EQ(ReadFile("records/bob.scr"), before);
  EXPECT_EQ(OnDisk("ann").value[6], "66");
  EXPECT_EQ(RowsToSave(sheet), std::vector<int>{RowOf(sheet, "bob")});
  EXPECT_EQ(PendingRowCount(sheet), 1);
  ASSERT_EQ(chmod("records/bob.scr", 0644), 0);
  EXPECT_EQ(SaveSheetRow(sheet, RowOf(sheet, "bob")).outcome, RowSaveOutcome::kSaved);
  // The reference is to the row itself, so it shows that the successful save has cleared the
  // message left by the failed one.
  EXPECT_TRUE(bob.problem.empty());
}

}  // namespace
}  // namespace mb
