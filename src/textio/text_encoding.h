// The encodings a text file read by Kestrel (kestrel.cfg) may be saved in.
// Kestrel's texts are CP437; an editor that saves Unicode marks the start
// of the file: FF FE (UTF-16, little-endian, Notepad's "Unicode"), FE FF
// (UTF-16, big-endian) or EF BB BF (UTF-8). Such a file is read as text and
// turned into CP437; without a mark the bytes are CP437 as they stand.
#ifndef KESTREL_TEXTIO_TEXT_ENCODING_H_
#define KESTREL_TEXTIO_TEXT_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class TextEncoding { kCp437, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

// The encoding that the mark at the start of `bytes` names.
TextEncoding EncodingOfText(std::string_view bytes);

// How the encoding is named to the sysop: "CP437", "UTF-8 (with its
// mark)", "UTF-16 little-endian (mark FF FE)" ...
std::string EncodingName(TextEncoding encoding);

struct Cp437Text {
  TextEncoding encoding = TextEncoding::kCp437;
  std::string text;  // CP437, without the mark
  // Where in `text` a "?" stands for a character that CP437 does not have,
  // or for bytes that are no character of the encoding.
  std::vector<size_t> replaced;
};

// `bytes` in CP437: after a mark, the characters of its encoding, each as
// its CP437 byte or "?"; without one, the bytes as they stand.
Cp437Text TextInCp437(std::string_view bytes);

// True when `text` is well-formed UTF-8 and holds a character beyond ASCII:
// a line of a file without a mark that an editor wrote in UTF-8.
bool IsUtf8BeyondAscii(std::string_view text);

}  // namespace kestrel

#endif  // KESTREL_TEXTIO_TEXT_ENCODING_H_
