#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_records.h"

namespace quibe::board {

// One record's bytes. A name longer than its field is cut to the field, so a name that
// fills the field exactly leaves it without a zero byte; every byte without a field is 0.
std::string EncodeGroup(const GroupFields& group);
std::string EncodeArea(const AreaFields& area);

// A whole file: the records one after the other.
std::string GroupFileBytes(const std::vector<GroupFields>& groups);
std::string AreaFileBytes(const std::vector<AreaFields>& areas);

// The records of a file's bytes, at most LastRecordNumber of them. A name is read up to its
// first zero byte or the end of its field. tailBytes receives the count of bytes after the
// last whole record that were not read.
std::vector<GroupFields> DecodeGroupFile(std::string_view bytes, std::size_t& tailBytes);
std::vector<AreaFields> DecodeAreaFile(std::string_view bytes, std::size_t& tailBytes);

}  // namespace quibe::board
