#pragma once

#include <string_view>

#include "class/class_listing.h"

namespace mb {

// Marks the entries whose record a markbook run edits now (RosterEntry::in_use_by). Only records
// with a lock file in the folder listing are tested, so a class nobody edits costs one listing.
void MarkStudentsInUse(std::string_view data_path, ClassListing& listing);

// MarkStudentsInUse from the lock files the listing itself saw, so that the folder is listed
// once on the list's path.
void MarkListedStudentsInUse(std::string_view data_path, ClassListing& listing);

}  // namespace mb
