// Freshness: how a run tells that a web file there is already the one it
// would write, so that it leaves the file (and a web server's cached copy)
// as it is. A bulletin's page carries a stamp of what it was made from; the
// index is compared byte for byte.
#ifndef KESTREL_WEB_WEB_STAMP_H_
#define KESTREL_WEB_WEB_STAMP_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "textio/path.h"

namespace kestrel {

// A 64-bit digest of bytes handed over in pieces of any size: four lanes
// of eight bytes each, multiplied and shifted, folded together at the end.
// It tells pages apart that differ by chance, not by design.
class Digest {
 public:
  void Add(std::string_view bytes);
  void AddNumber(uint64_t number);
  uint64_t Value() const;

 private:
  uint64_t lanes_[4] = {1, 2, 3, 4};
  char block_[32] = {};
  size_t held_ = 0;
  uint64_t length_ = 0;
};

// A bulletin's page ends with a line that tells what it was made from and
// what it holds:
// "<!-- kestrel SSSSSSSSSSSSSSSS CCCCCCCCCCCCCCCC PPPPPPPPPPPPPPPP -->", S
// the digest of the page's source, C that of its screen's source (the
// bulletin), P the digest of every byte of the page before the line. A
// page whose line names the same source and whose bytes still give P is
// the page this run would make, so it is left as it is without being made:
// most runs change one page or none. One that names the same screen holds
// the rows of cells a page made now would: a call that adds to a day's
// counts but moves no bar changes a graph page's figures, not its screen.
std::string StampLine(uint64_t source, uint64_t screen, uint64_t page);

// The source digest of a bulletin's page: the page's form and style, and
// `parts`, each with its length.
uint64_t SourceDigest(std::initializer_list<std::string_view> parts);

// The digest of a screen's source: the page's form and the bulletin.
uint64_t ScreenDigest(std::string_view bulletin);

// What a run finds of a bulletin's page there.
enum class PageThere {
  kOther,       // none, another or a damaged one: the page is made
  kSameScreen,  // an intact page of the same screen's source
  kCurrent,     // the page this run would make
};

// Looks at the page `real` (a link followed): kCurrent when it ends in
// the stamp of `source` and `screen` and its bytes before the stamp still
// give the digest the stamp names; kSameScreen when its stamp names
// `screen` and its bytes give that digest, and it is of at most
// `reused_size` bytes, with the page in `page`. Any failure to open or read
// counts as kOther.
PageThere LookAtPage(const std::string& real, uint64_t source, uint64_t screen,
                     size_t reused_size, std::string& page);

// The bytes of the file `real` (a link followed), at most `most` of them
// from its start; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& real, std::string& bytes,
                   size_t most = SIZE_MAX);

// A stamped page whose bytes before the stamp were changed (its links):
// the stamp's page digest made again, its source kept. False when `page`
// ends in no stamp.
bool Restamp(std::string& page);

// True when the file `real` (a link followed) holds exactly `bytes`. Any
// failure to open or read counts as a change.
bool HoldsAlready(const std::string& real, std::string_view bytes);

// True when the file of `normal` (separators normalized) is already the
// one a run would write, as `current` tells of a name. It is read by its
// exact name first: the file a run wrote. Only a file to be written, or
// one of the name in other letters, needs the lookup, which gives the file
// to replace in `real` and `entry`.
template <typename Current>
bool IsCurrentFile(const std::string& normal, Current current,
                   std::string& real, fs::Entry& entry) {
  if (current(normal)) return true;
  real = ResolvePath(normal, normal, &entry);
  return real != normal && entry.kind != fs::Kind::kMissing && current(real);
}

}  // namespace kestrel

#endif  // KESTREL_WEB_WEB_STAMP_H_
