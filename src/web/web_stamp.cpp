#include "web/web_stamp.h"

#include <algorithm>
#include <cstring>

#include "web/web_page.h"

namespace kestrel {

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;

uint64_t Shifted(uint64_t x) { return x ^ (x >> 31); }

void Mix(uint64_t (&lanes)[4], const char* block) {
  uint64_t words[4];
  std::memcpy(words, block, sizeof words);
  for (size_t i = 0; i < 4; ++i) {
    lanes[i] = Shifted((lanes[i] ^ words[i]) * kMultiplier);
  }
}

constexpr char kStampStart[] = "<!-- kestrel ";
constexpr char kStampEnd[] = " -->\n";
constexpr size_t kStampSize =
    sizeof kStampStart - 1 + 16 + 1 + 16 + sizeof kStampEnd - 1;

uint64_t form_digest = 0;
bool form_digested = false;

void PutHex(char* at, uint64_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i) {
    at[i] = kDigits[value & 15];
    value >>= 4;
  }
}

}  // namespace

void Digest::Add(std::string_view bytes) {
  length_ += bytes.size();
  const char* at = bytes.data();
  size_t left = bytes.size();
  if (held_ > 0) {
    const size_t take = std::min(left, sizeof block_ - held_);
    std::memcpy(block_ + held_, at, take);
    held_ += take;
    at += take;
    left -= take;
    if (held_ < sizeof block_) return;
    Mix(lanes_, block_);
    held_ = 0;
  }
  // The lanes stay in registers over the blocks.
  uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
  for (; left >= sizeof block_; at += sizeof block_, left -= sizeof block_) {
    Mix(lanes, at);
  }
  std::memcpy(lanes_, lanes, sizeof lanes);
  std::memcpy(block_, at, left);
  held_ = left;
}

void Digest::AddNumber(uint64_t number) {
  char bytes[8];
  std::memcpy(bytes, &number, sizeof bytes);
  Add(std::string_view(bytes, sizeof bytes));
}

uint64_t Digest::Value() const {
  char last[sizeof block_] = {};
  std::memcpy(last, block_, held_);
  uint64_t lanes[4] = {lanes_[0], lanes_[1], lanes_[2], lanes_[3]};
  Mix(lanes, last);
  uint64_t value = length_ * kMultiplier;
  for (uint64_t lane : lanes) value = Shifted((value ^ lane) * kMultiplier);
  return Shifted(Shifted(value * kMultiplier) * kMultiplier);
}

uint64_t SourceDigest(std::initializer_list<std::string_view> parts) {
  // The form and its style sheet, the same for every page of a run: worked
  // out for the first page. A run has one thread.
  if (!form_digested) {
    Digest form;
    form.AddNumber(kBulletinPageForm);
    form.AddNumber(BulletinPageStyle().size());
    form.Add(BulletinPageStyle());
    form_digest = form.Value();
    form_digested = true;
  }
  Digest digest;
  digest.AddNumber(form_digest);
  for (std::string_view part : parts) {
    digest.AddNumber(part.size());
    digest.Add(part);
  }
  return digest.Value();
}

std::string StampLine(uint64_t source, uint64_t page) {
  std::string line(kStampStart);
  line.resize(kStampSize);
  char* at = line.data() + sizeof kStampStart - 1;
  PutHex(at, source);
  at[16] = ' ';
  PutHex(at + 17, page);
  std::memcpy(at + 33, kStampEnd, sizeof kStampEnd - 1);
  return line;
}

bool IsCurrentPage(const std::string& real, uint64_t source) {
  fs::Handle handle;
  if (fs::Open(real, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  // The stamp up to the page's digest.
  const std::string line_start =
      StampLine(source, 0).substr(0, kStampSize - 21);
  auto same_source = [&line_start](const char* stamp) {
    return std::string_view(stamp, line_start.size()) == line_start;
  };
  // Read in pieces up to a read that comes short, the file's end; the last
  // bytes read are held back until the next piece shows they are not the
  // stamp. The piece stays within the stack the steps use already. A page
  // longer than two pieces (a long list) has its stamp read first, so that
  // a page of another source is not read to its end.
  char piece[8192];
  char held[kStampSize];
  size_t held_size = 0;
  Digest digest;
  bool current = true;
  for (size_t at = 0; current; at += sizeof piece) {
    size_t done = 0;
    current = fs::Read(handle, static_cast<int64_t>(at), piece, sizeof piece,
                       done) == fs::Error::kOk;
    if (!current) break;
    if (at == sizeof piece && done == sizeof piece) {
      int64_t size = 0;
      size_t stamp_done = 0;
      char stamp[kStampSize];
      current = fs::Size(handle, size) == fs::Error::kOk &&
                size >= static_cast<int64_t>(kStampSize) &&
                fs::Read(handle, size - static_cast<int64_t>(kStampSize), stamp,
                         kStampSize, stamp_done) == fs::Error::kOk &&
                stamp_done == kStampSize && same_source(stamp);
      if (!current) break;
    }
    if (done >= kStampSize) {
      digest.Add(std::string_view(held, held_size));
      digest.Add(std::string_view(piece, done - kStampSize));
      std::memcpy(held, piece + done - kStampSize, kStampSize);
      held_size = kStampSize;
    } else {
      // The last piece, shorter than a stamp: what it pushes out of the
      // held bytes is the page's.
      const size_t total = held_size + done;
      const size_t out = total > kStampSize ? total - kStampSize : 0;
      digest.Add(std::string_view(held, out));
      std::memmove(held, held + out, held_size - out);
      std::memcpy(held + held_size - out, piece, done);
      held_size = total - out;
    }
    if (done < sizeof piece) break;
  }
  fs::Close(handle);
  return current && held_size == kStampSize && same_source(held) &&
         std::string_view(held, kStampSize) ==
             StampLine(source, digest.Value());
}

bool ReadFileBytes(const std::string& real, std::string& bytes, size_t most) {
  fs::Handle handle;
  if (fs::Open(real, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  int64_t size = 0;
  bool read = fs::Size(handle, size) == fs::Error::kOk && size >= 0;
  if (read) {
    bytes.resize(std::min(most, static_cast<size_t>(size)));
    size_t done = 0;
    read = fs::Read(handle, 0, bytes.data(), bytes.size(), done) ==
               fs::Error::kOk &&
           done == bytes.size();
  }
  fs::Close(handle);
  return read;
}

bool Restamp(std::string& page) {
  if (page.size() < kStampSize ||
      page.compare(page.size() - kStampSize, sizeof kStampStart - 1,
                   kStampStart) != 0) {
    return false;
  }
  const size_t body = page.size() - kStampSize;
  Digest digest;
  digest.Add(std::string_view(page).substr(0, body));
  char hex[16];
  PutHex(hex, digest.Value());
  std::memcpy(page.data() + body + sizeof kStampStart - 1 + 17, hex,
              sizeof hex);
  return true;
}

bool HoldsAlready(const std::string& real, std::string_view bytes) {
  fs::Handle handle;
  if (fs::Open(real, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return false;
  }
  // In pieces up to a read that comes short, one byte more than `bytes`
  // asked for: the file's end.
  char piece[8192];
  bool same = true;
  for (size_t at = 0; same; at += sizeof piece) {
    const size_t want = std::min(sizeof piece, bytes.size() + 1 - at);
    size_t done = 0;
    same = fs::Read(handle, static_cast<int64_t>(at), piece, want, done) ==
               fs::Error::kOk &&
           at + done <= bytes.size() &&
           bytes.compare(at, done, std::string_view(piece, done)) == 0;
    if (done < want) {
      same = same && at + done == bytes.size();
      break;
    }
  }
  fs::Close(handle);
  return same;
}

}  // namespace kestrel
