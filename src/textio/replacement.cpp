#include "textio/replacement.h"

#include "textio/file_errors.h"

namespace kestrel {

namespace {

// How many symbolic links a replaced path may pass through, as the system
// allows when it opens a path.
constexpr int kMaxLinks = 40;

// The directory part of a path, with its "/", or "" for a bare name.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

bool Replacement::Begin(const std::string& real, fs::Entry entry,
                        const std::string& concern, fs::Handle& handle) {
  std::string target = real;
  for (int links = 0;; ++links) {
    // The resolved path's own entry is known already.
    if (links > 0) {
      fs::Error error = fs::Look(target, fs::Links::kDoNotFollow, entry);
      if (error != fs::Error::kOk) FailFileOperation(error, concern);
    }
    if (entry.kind != fs::Kind::kLink) break;
    if (links == kMaxLinks)
      FailFileOperation(fs::Error::kPathNotFound, concern);
    std::string link;
    fs::Error error = fs::ReadLink(target, link);
    if (error != fs::Error::kOk) FailFileOperation(error, concern);
    // A relative link is read from the link's own directory.
    size_t slash = target.rfind('/');
    if (!link.empty() && link[0] != '/' && slash != std::string::npos) {
      link = target.substr(0, slash + 1) + link;
    }
    target = link;
  }
  if (entry.kind != fs::Kind::kFile && entry.kind != fs::Kind::kMissing) {
    return false;
  }
  if (entry.kind == fs::Kind::kFile) {
    // A file the system does not let Kestrel write (a read-only bulletin)
    // stays refused with the error an open to write it in place would
    // give; asking changes nothing in it.
    fs::Error error = fs::CheckWritable(target, entry);
    if (error != fs::Error::kOk) FailFileOperation(error, concern);
  }

  const std::string directory = DirectoryOf(target);
  const std::string name = target.substr(directory.size());
  fs::Error error = fs::CreateTemporary(directory, name, handle, temporary_);
  if (error != fs::Error::kOk) {
    temporary_.clear();
    FailFileOperation(error, concern);
  }
  target_ = target;
  // The new file takes the old one's bits, always: where the directory has
  // a default ACL, a new file's bits are not the creation mask's, so they
  // cannot be known to match without asking.
  if (entry.kind == fs::Kind::kFile) {
    error = fs::SetPermissions(handle, entry.permissions);
    if (error != fs::Error::kOk) {
      fs::Close(handle);
      handle = fs::Handle();
      Abandon();
      FailFileOperation(error, concern);
    }
  }
  return true;
}

void Replacement::Commit(const std::string& concern) {
  fs::Error error = fs::Rename(temporary_, target_);
  if (error != fs::Error::kOk) {
    Abandon();
    FailFileOperation(error, concern);
  }
  temporary_.clear();
  // The rename is made durable with its directory entry.
  const std::string directory = DirectoryOf(target_);
  if (DirectoryFlushes* flushes = DirectoryFlushes::Current()) {
    flushes->Add(directory, concern);
    return;
  }
  error = fs::FlushDirectory(directory);
  if (error != fs::Error::kOk) FailFileOperation(error, concern);
}

void Replacement::Abandon() {
  if (temporary_.empty()) return;
  fs::Remove(temporary_);
  temporary_.clear();
}

namespace {

DirectoryFlushes* current_flushes = nullptr;

}  // namespace

DirectoryFlushes::DirectoryFlushes() : previous_(current_flushes) {
  current_flushes = this;
}

DirectoryFlushes::~DirectoryFlushes() {
  current_flushes = previous_;
  for (const Pending& pending : pending_) fs::FlushDirectory(pending.directory);
}

DirectoryFlushes* DirectoryFlushes::Current() { return current_flushes; }

void DirectoryFlushes::Add(const std::string& directory,
                           const std::string& concern) {
  for (const Pending& pending : pending_) {
    if (pending.directory == directory) return;
  }
  pending_.push_back({directory, concern});
}

void DirectoryFlushes::Finish() {
  while (!pending_.empty()) {
    Pending pending = pending_.front();
    pending_.erase(pending_.begin());
    fs::Error error = fs::FlushDirectory(pending.directory);
    if (error != fs::Error::kOk) FailFileOperation(error, pending.concern);
  }
}

}  // namespace kestrel
