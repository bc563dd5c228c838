#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace quibe::testing {

// A sparse file of size bytes holding each text at its offset.
void MakeSparseFile(const std::string& path, off_t size,
                    const std::vector<std::pair<off_t, std::string>>& texts);

}  // namespace quibe::testing
