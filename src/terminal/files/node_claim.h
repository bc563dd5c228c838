#pragma once

#include <string>

namespace quibe::terminal {

// The node a session holds, so that no two sessions ever share one node's activity file or
// upload staging: a write lock on byte n of the node file QUIBE.NOD in the system directory.
// The lock is an open file description's own (F_OFD_SETLK): nothing else the process opens
// or closes drops it, the programs it starts do not inherit it, and the kernel releases it
// however the process ends, a SIGKILL included.
class NodeClaim {
 public:
  enum class Result {
    Taken,
    InUse,    // the node asked for is held by another session
    AllBusy,  // every node of 1..count is held
    NoFile,   // the node file cannot be opened (error says why)
    // The system directory cannot be written (a board installed read-only): this session
    // can write nothing of any node's there, so it goes on holding none.
    ReadOnlyBoard,
  };

  NodeClaim() = default;
  ~NodeClaim();
  NodeClaim(const NodeClaim&) = delete;
  NodeClaim& operator=(const NodeClaim&) = delete;

  // Takes node (1 to 32767) when no other session holds it.
  Result Take(const std::string& systemDirectory, int node, std::string& error);
  // Takes the first free node of 1..count.
  Result TakeFirstFree(const std::string& systemDirectory, int count, std::string& error);

  int Node() const { return node_; }  // 0 until one is taken

 private:
  bool Open(const std::string& systemDirectory, std::string& error);
  int Lock(int node);  // 0, or the errno of the failure

  int file_ = -1;
  bool readOnly_ = false;
  int node_ = 0;
};

// The node file's path in the system directory.
std::string NodeFilePath(const std::string& systemDirectory);

}  // namespace quibe::terminal
