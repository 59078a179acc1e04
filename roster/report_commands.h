#pragma once

#include <string>
#include <vector>

#include "class/class_listing.h"
#include "class/class_settings.h"
#include "class/student_comments.h"

namespace mb {

// Reads the class of the current folder for a command that prints or writes it, keeping each
// loaded record that `on_loaded` wants; false (with "roster: ..." on standard error) when this is
// no class folder or its records cannot be listed.
bool ListClassForCommand(ClassListing& listing, const LoadedRecordHook& on_loaded = {});

// The settings and the report card comments of the class in the current folder, for a printed
// page; a file that cannot be read is told on standard error, the page goes without it and
// `status` becomes 1.
ClassSettings SettingsForCommand(int& status);
StudentComments CommentsForCommand(int& status);

// Prints "roster: MESSAGE" on standard error; returns exit status 1.
int CommandFailure(const std::string& message);

// The name of every unreadable record on standard error; 1 when there was one, else 0.
int ReportUnreadable(const ClassListing& listing);

// roster --csv: the class as CSV on standard output. Returns the exit status.
int PrintCsvCommand();

// roster --csv --all-scores: the class as CSV with every score slot. Returns the exit status.
int PrintScoresCsvCommand();

// roster --report FILE: the class report written to FILE whole or not at all. Returns the exit
// status.
int WriteReportCommand(const std::string& file);

// roster --report-cards FILE [RECORDNAME...]: a card for each named student (every student when
// none is named), in the list's order. An unknown name writes nothing. Returns the exit status.
int WriteReportCardsCommand(const std::string& file, const std::vector<std::string>& record_names);

}  // namespace mb
