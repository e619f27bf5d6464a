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
constexpr size_t kDigestText = 16;
// Where the three digests stand in the line.
constexpr size_t kSourceAt = sizeof kStampStart - 1;
constexpr size_t kScreenAt = kSourceAt + kDigestText + 1;
constexpr size_t kPageAt = kScreenAt + kDigestText + 1;
constexpr size_t kStampSize = kPageAt + kDigestText + sizeof kStampEnd - 1;

uint64_t form_digest = 0;
bool form_digested = false;

void PutHex(char* at, uint64_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 15; i >= 0; --i) {
    at[i] = kDigits[value & 15];
    value >>= 4;
  }
}

uint64_t FormDigest() {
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
  return form_digest;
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
  Digest digest;
  digest.AddNumber(FormDigest());
  for (std::string_view part : parts) {
    digest.AddNumber(part.size());
    digest.Add(part);
  }
  return digest.Value();
}

uint64_t ScreenDigest(std::string_view bulletin) {
  // The rows of cells are drawn by the form alone, whatever the style.
  Digest digest;
  digest.AddNumber(kBulletinPageForm);
  digest.AddNumber(bulletin.size());
  digest.Add(bulletin);
  return digest.Value();
}

std::string StampLine(uint64_t source, uint64_t screen, uint64_t page) {
  std::string line(kStampStart);
  line.resize(kStampSize);
  char* at = line.data();
  PutHex(at + kSourceAt, source);
  at[kScreenAt - 1] = ' ';
  PutHex(at + kScreenAt, screen);
  at[kPageAt - 1] = ' ';
  PutHex(at + kPageAt, page);
  std::memcpy(at + kPageAt + kDigestText, kStampEnd, sizeof kStampEnd - 1);
  return line;
}

PageThere LookAtPage(const std::string& real, uint64_t source, uint64_t screen,
                     size_t reused_size, std::string& page) {
  fs::Handle handle;
  if (fs::Open(real, fs::Access::kRead, fs::Creation::kExisting, handle) !=
      fs::Error::kOk) {
    return PageThere::kOther;
  }
  // The stamp up to the page's digest.
  const std::string wanted = StampLine(source, screen, 0).substr(0, kPageAt);
  int64_t size = 0;
  bool read = fs::Size(handle, size) == fs::Error::kOk &&
              size >= static_cast<int64_t>(kStampSize);
  // A page of up to `reused_size` bytes is read whole in one read, into
  // `page`. A longer one is read from its last piece, which ends in the
  // stamp, so a page of another source is left after one read; then the
  // bytes before it in pieces of exactly what is left, which need no read
  // at the file's end to find it. The pieces stay within the stack the
  // steps use already.
  const bool whole = read && size <= static_cast<int64_t>(reused_size);
  char last[8192];
  char piece[8192];
  std::string_view tail;
  size_t done = 0;
  if (whole) {
    page.resize(static_cast<size_t>(size));
    read =
        fs::Read(handle, 0, page.data(), page.size(), done) == fs::Error::kOk &&
        done == page.size();
    tail = page;
  } else if (read) {
    const size_t last_size = static_cast<size_t>(
        std::min<int64_t>(size, static_cast<int64_t>(sizeof last)));
    read = fs::Read(handle, size - static_cast<int64_t>(last_size), last,
                    last_size, done) == fs::Error::kOk &&
           done == last_size;
    tail = std::string_view(last, last_size);
  }
  const std::string_view stamp =
      read ? tail.substr(tail.size() - kStampSize) : std::string_view();
  const bool same_source = read && stamp.substr(0, kPageAt) == wanted;
  const bool same_screen =
      whole && read && stamp.substr(0, kSourceAt) == kStampStart &&
      stamp.substr(kScreenAt, kDigestText) ==
          std::string_view(wanted).substr(kScreenAt, kDigestText);
  read = read && (same_source || same_screen);
  Digest digest;
  const int64_t before_tail = size - static_cast<int64_t>(tail.size());
  for (int64_t at = 0; read && at < before_tail;
       at += static_cast<int64_t>(done)) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(
        before_tail - at, static_cast<int64_t>(sizeof piece)));
    read = fs::Read(handle, at, piece, want, done) == fs::Error::kOk &&
           done == want;
    if (read) digest.Add(std::string_view(piece, done));
  }
  fs::Close(handle);
  if (!read) return PageThere::kOther;
  digest.Add(tail.substr(0, tail.size() - kStampSize));
  char hex[kDigestText];
  PutHex(hex, digest.Value());
  if (stamp.substr(kPageAt, kDigestText) != std::string_view(hex, sizeof hex) ||
      stamp.substr(kPageAt + kDigestText) != kStampEnd) {
    return PageThere::kOther;
  }
  return same_source ? PageThere::kCurrent : PageThere::kSameScreen;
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
  PutHex(page.data() + body + kPageAt, digest.Value());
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
