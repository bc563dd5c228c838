#include "terminal/session/menu_function_table.h"

#include <optional>

#include "terminal/screens/batch_screen.h"
#include "terminal/screens/file_list_screen.h"
#include "terminal/session/file_library.h"
#include "terminal/session/file_transfers.h"

namespace quibe::terminal {

namespace {

// A list until the caller leaves it; each D sends the batch and brings him back to the file
// and page he left.
void BrowseSending(MenuFunctionServices& services, std::optional<FileListView> view) {
  if (!view) return;
  while (services.library.Browse(*view) == FileListEnd::Download) {
    services.transfers.DownloadBatch();
  }
}

void ListFiles(MenuFunctionServices& services, std::string_view data) {
  BrowseSending(services, services.library.AreaList(ListFilesFunction, data));
}

// A batch is offered as it is; without one the areas' files are listed for tagging, and D
// there sends the batch.
void Download(MenuFunctionServices& services, std::string_view data) {
  if (services.library.Batch().Empty()) {
    BrowseSending(services, services.library.AreaList(DownloadFunction, data));
    return;
  }
  services.transfers.DownloadBatch();
}

void Upload(MenuFunctionServices& services, std::string_view data) {
  services.transfers.Upload(data);
}

void KeywordSearch(MenuFunctionServices& services, std::string_view data) {
  BrowseSending(services, services.library.SearchList(KeywordSearchFunction, data));
}

void FileNameSearch(MenuFunctionServices& services, std::string_view data) {
  BrowseSending(services, services.library.SearchList(FileNameSearchFunction, data));
}

void ShowFile(MenuFunctionServices& services, std::string_view data) { services.showFile(data); }

void EditTags(MenuFunctionServices& services, std::string_view /*data*/) {
  if (services.library.EditBatch() == BatchEnd::Download) services.transfers.DownloadBatch();
}

constexpr MenuFunctionRow Table[] = {
    {ListFilesFunction, "List files", ListFiles},
    {DownloadFunction, "Download", Download},
    {UploadFunction, "Upload", Upload},
    {KeywordSearchFunction, "Keyword search", KeywordSearch},
    {FileNameSearchFunction, "File-name search", FileNameSearch},
    {ShowFileFunction, "Show a file", ShowFile},
    {EditTagsFunction, "Edit tagged files", EditTags},
};

}  // namespace

std::span<const MenuFunctionRow> MenuFunctionTable() { return Table; }

const MenuFunctionRow* FindMenuFunction(std::int16_t number) {
  for (const MenuFunctionRow& row : Table) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

std::string MenuFunctionName(std::int16_t number) {
  if (const MenuFunctionRow* row = FindMenuFunction(number)) return row->name;
  return "Menu function " + std::to_string(number);
}

}  // namespace quibe::terminal
