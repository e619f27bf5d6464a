#include "web/web_files.h"

#include <vector>

#include "platform/file_system.h"
#include "textio/file_errors.h"
#include "textio/path.h"
#include "textio/textfile.h"
#include "web/ansi_screen.h"
#include "web/web_page.h"
#include "web/web_stamp.h"
#include "web/web_text.h"

namespace kestrel {

namespace {

// Written whole, as the bulletins are: a web server serves the old page
// or the new one, never a part.
void WriteWhole(TextFile& file, std::string_view bytes) {
  file.Print(bytes);
  file.Close();
}

void WriteWebFile(const std::string& path, std::string_view bytes) {
  TextFile file(path, TextFile::Mode::kReplace);
  WriteWhole(file, bytes);
}

// The index is made every run and left as it is when it would not change:
// a page read back costs far less than one replaced.
void WriteIndexPage(const std::string& path, std::string_view bytes) {
  std::string real;
  fs::Entry entry;
  auto holds = [bytes](const std::string& name) {
    return HoldsAlready(name, bytes);
  };
  if (IsCurrentFile(NormalizeSeparators(path), holds, real, entry)) return;
  TextFile file(path, real, entry);
  WriteWhole(file, bytes);
}

bool Exists(const std::string& path) {
  std::string normal = NormalizeSeparators(path);
  fs::Entry entry;
  std::string real = ResolvePath(normal, normal, &entry);
  // The lookup's own entry settles it unless the name is a link.
  if (entry.kind == fs::Kind::kLink &&
      fs::Look(real, fs::Links::kFollow, entry) != fs::Error::kOk) {
    return false;
  }
  return entry.kind == fs::Kind::kFile;
}

// The page of one bulletin, made and written unless the page there is the
// one it would be. A page of up to this many rows is made whole; a longer
// one (a callers list of more than some thousand callers) is written as it
// is made, so that it is never held whole.
constexpr size_t kRowsOfAWholePage = 2000;

void WriteBulletinPage(const WebSite& site, WebBulletin bulletin,
                       std::string_view ansi, std::string_view plain) {
  const std::string path = JoinPath(site.dir, PageFileName(bulletin));
  const std::string title = PageTitle(bulletin, site.boardName);
  const uint64_t source = SourceDigest(title, ansi, plain);
  std::string real;
  fs::Entry entry;
  auto current = [source](const std::string& name) {
    return IsCurrentPage(name, source);
  };
  if (IsCurrentFile(NormalizeSeparators(path), current, real, entry)) return;
  std::string page;
  {
    Screen screen = RenderAnsi(ansi);
    if (screen.rows.size() > kRowsOfAWholePage) {
      TextFile file(path, real, entry);
      Digest digest;
      StreamBulletinPage(title, screen, plain, [&](std::string_view piece) {
        digest.Add(piece);
        file.Print(piece);
      });
      file.Print(StampLine(source, digest.Value()));
      file.Close();
      return;
    }
    page = BulletinPage(title, screen, plain);
  }
  Digest digest;
  digest.Add(page);
  page += StampLine(source, digest.Value());
  TextFile file(path, real, entry);
  WriteWhole(file, page);
}

}  // namespace

bool WebPages::Any() const {
  for (bool page : written) {
    if (page) return true;
  }
  return false;
}

void WebPages::Add(const WebPages& other) {
  for (size_t i = 0; i < written.size(); ++i)
    written[i] = written[i] || other.written[i];
}

bool WebPagesWanted(bool given, std::string_view dir) {
  if (!given) return false;
  RequireSetting(dir, "WEBPATH");
  return true;
}

void WriteBulletinWeb(const WebSite& site, WebBulletin bulletin,
                      std::string_view json, std::string_view ansi,
                      std::string_view plain) {
  WriteWebFile(JoinPath(site.dir, DataFileName(bulletin)), json);
  WriteBulletinPage(site, bulletin, ansi, plain);
}

void WriteWebIndex(const WebSite& site, const WebPages& written) {
  std::vector<IndexLink> links;
  for (WebBulletin b : kWebBulletins) {
    std::string page = PageFileName(b);
    // A page this run wrote is there; any other is looked up.
    if (!written.Has(b) && !Exists(JoinPath(site.dir, page))) continue;
    links.push_back({page, DataFileName(b), NamesOf(b).label});
  }
  WriteIndexPage(JoinPath(site.dir, "index.html"),
                 IndexPage(ScreenText(site.boardName), links));
}

}  // namespace kestrel
