#include "board/enigma_file_base.h"

#include <iconv.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

namespace quibe::board {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* database) const { sqlite3_close(database); }
};
struct FinishStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string Column(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The listing's reader takes a line beginning with one of these as a file's.
bool BeginsListedName(unsigned char first) {
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) return true;
  if (first >= '0' && first <= '9') return true;
  if (first >= 0x80 && first <= 0xA5) return true;
  return std::string_view("_$!#&@~^(){}'%`").find(static_cast<char>(first)) !=
         std::string_view::npos;
}

// UTF-8 as code page 437; a character it lacks (or a byte that is no UTF-8) becomes "?".
std::string AsCp437(const std::string& text) {
  iconv_t convert = iconv_open("IBM437", "UTF-8");
  if (convert == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    char* next = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = iconv(convert, &in, &left, &next, &room);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // Passes over the character it could not take: its first byte and what continues it.
      out += '?';
      ++in;
      --left;
      while (left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --left;
      }
    }
  }
  iconv_close(convert);
  return out;
}

// The description's lines without their ends, the blank ones dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos) lines.push_back(line.substr(start));
    at = end + 1;
  }
  return lines;
}

}  // namespace

bool ReadEnigmaBaseArea(const std::string& path, const std::string& areaTag,
                        const std::string& storageTag, EnigmaBaseArea& area, std::string& error) {
  sqlite3* opened = nullptr;
  // Read-only, and never made: a path that is no base is refused, not created.
  const int status = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, CloseDatabase> database(opened);
  if (status != SQLITE_OK) {
    error = path + ": cannot open: " +
            (opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(status));
    return false;
  }
  // A base ENiGMA is writing may be busy for a moment.
  sqlite3_busy_timeout(database.get(), 5000);
  constexpr const char* Query =
      "SELECT file_name, desc, desc_long, storage_tag = ?2 AND storage_tag_rel_path IS NULL "
      "FROM file WHERE area_tag = ?1 ORDER BY upload_timestamp DESC, file_id DESC";
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(database.get(), Query, -1, &prepared, nullptr) != SQLITE_OK) {
    error = path + ": cannot read ENiGMA's file table: " + sqlite3_errmsg(database.get());
    return false;
  }
  const std::unique_ptr<sqlite3_stmt, FinishStatement> statement(prepared);
  sqlite3_bind_text(statement.get(), 1, areaTag.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement.get(), 2, storageTag.c_str(), -1, SQLITE_TRANSIENT);
  EnigmaBaseArea read;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (sqlite3_column_int(statement.get(), 3) == 0) {
      ++read.elsewhere;
      continue;
    }
    EnigmaBaseFile file{Column(statement.get(), 0), Column(statement.get(), 1)};
    if (Lines(file.description).empty()) file.description = Column(statement.get(), 2);
    read.files.push_back(std::move(file));
  }
  if (step != SQLITE_DONE) {
    error = path + ": cannot read: " + sqlite3_errmsg(database.get());
    return false;
  }
  area = std::move(read);
  return true;
}

std::string EnigmaListing(const EnigmaBaseArea& area, std::size_t& unlisted) {
  std::string listing;
  unlisted = 0;
  for (const EnigmaBaseFile& file : area.files) {
    // The name as its bytes lie on disk, where the listing's line is matched to the file.
    const std::string& name = file.name;
    if (name.empty() || name.find_first_of(" \t\r\n\x1a") != std::string::npos ||
        !BeginsListedName(static_cast<unsigned char>(name.front()))) {
      ++unlisted;
      continue;
    }
    listing += name;
    const std::vector<std::string> lines = Lines(AsCp437(file.description));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The first line beside the name, the others below it, indented as continuations.
      listing += (i == 0 ? " " : "\r\n ") + lines[i];
    }
    listing += "\r\n";
  }
  return listing;
}

}  // namespace quibe::board
