#pragma once

#include <string>
#include <vector>

#include "catalog/board_records.h"
#include "catalog/record_codec.h"
#include "tests/host/scripted_host.h"
#include "tests/host/temp_dir.h"

namespace quibe::testing {

using catalog::AreaFields;
using catalog::GroupFields;

// Writes the host's FGROUPS.PB into the scripted host's system directory: the records in
// order (a record without a name is an empty slot), then tail as a short last record.
inline void WriteGroups(ScriptedHost& host, const std::vector<GroupFields>& groups,
                        const std::string& tail = "") {
  WriteBytes(host.PathOf("FGROUPS.PB"), catalog::GroupFileBytes(groups) + tail);
}

// The same for FILECFG.PRO.
inline void WriteAreas(ScriptedHost& host, const std::vector<AreaFields>& areas,
                       const std::string& tail = "") {
  WriteBytes(host.PathOf("FILECFG.PRO"), catalog::AreaFileBytes(areas) + tail);
}

}  // namespace quibe::testing
