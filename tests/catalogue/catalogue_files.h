#pragma once

#include <string>
#include <vector>

#include "board/board_records.h"
#include "board/record_codec.h"
#include "tests/host/scripted_host.h"
#include "tests/host/temp_dir.h"

namespace quibe::testing {

using board::AreaFields;
using board::GroupFields;

// Writes the host's FGROUPS.PB into the scripted host's system directory: the records in
// order (a record without a name is an empty slot), then tail as a short last record.
inline void WriteGroups(ScriptedHost& host, const std::vector<GroupFields>& groups,
                        const std::string& tail = "") {
  WriteBytes(host.PathOf("FGROUPS.PB"), board::GroupFileBytes(groups) + tail);
}

// The same for FILECFG.PRO.
inline void WriteAreas(ScriptedHost& host, const std::vector<AreaFields>& areas,
                       const std::string& tail = "") {
  WriteBytes(host.PathOf("FILECFG.PRO"), board::AreaFileBytes(areas) + tail);
}

}  // namespace quibe::testing
