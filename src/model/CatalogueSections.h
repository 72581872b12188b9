#pragma once
// Reading the catalogue section by section, as the wizard reads it: the catalogue reader
// stops at the first section it cannot use, a check of the medium reads on.
#include <string>
#include <vector>

namespace setup {

class CDataset;

// Every section name of the catalogue file, in file order; empty when the file is missing,
// unreadable or has no section.
std::vector<std::string> ReadSectionNames(const std::string& file);

enum class SectionRead {
    kRead,            // the record is filled
    kBadName,         // the name cannot be a directory and registry key name
    kEmptyShortName,  // "Kurzform" is present with an empty value
};

// Fills a record from one section: the section name, "Kurzform" ("Fehler" when the key is
// missing, cut to 99 characters) and "Bestandsnummer" (its first 11 characters converted,
// 0 when missing or empty); the record is not selected. On anything but kRead the record
// is to be dropped.
SectionRead ReadSection(const std::string& file, const std::string& name, CDataset& dataset);

// The message with which the catalogue reader gives up on the section name (kRead: the
// message of a catalogue without any section).
std::string SectionReadMessage(SectionRead how, const std::string& name);

}  // namespace setup
