#include "commands.h"

#include "input.h"
#include "output.h"
#include "progress.h"

#include <kiv/strings.h>

#include <cstring>
#include <map>
#include <memory>

namespace KIV::Tool {

namespace {

enum class Encoding { Latin1, Utf8, Utf16le };

const char* encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Latin1:
      return "Latin-1";
    case Encoding::Utf8:
      return "UTF-8";
    case Encoding::Utf16le:
      return "UTF-16LE";
  }
  return "";
}

const std::map<std::string, Encoding> encodings{
    {"latin1", Encoding::Latin1}, {"utf8", Encoding::Utf8}, {"utf16le", Encoding::Utf16le}};

struct ConvertOptions {
  std::string fromName;
  std::string toName;
  Encoding from = Encoding::Utf8;
  Encoding to = Encoding::Utf8;
  std::string input = "-";
  std::string output = "-";
};

// The text is converted piece by piece through UnicodeString, which holds four bytes per
// character: pieces bound the memory, and a failing piece is small enough to search for the
// exact place of its fault. Pieces never hold a zero character (the library's views end there)
// and never split a character.
constexpr std::size_t pieceSize = 64 * 1024;

std::size_t unitSize(Encoding encoding) {
  return encoding == Encoding::Utf16le ? 2 : 1;
}

unsigned unitAt(const std::string& bytes, std::size_t offset, Encoding encoding) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
  };
  return encoding == Encoding::Utf16le ? byte(offset) | byte(offset + 1) << 8 : byte(offset);
}

// Longest encoded form of one character: six bytes of UTF-8, a surrogate pair.
std::size_t longestCharacter(Encoding encoding) {
  switch (encoding) {
    case Encoding::Latin1:
      return 1;
    case Encoding::Utf8:
      return 6;
    case Encoding::Utf16le:
      return 4;
  }
  return 1;
}

// Whether a piece may end before the unit at offset: not inside a character.
bool startsCharacter(const std::string& bytes, std::size_t offset, Encoding encoding) {
  const unsigned unit = unitAt(bytes, offset, encoding);
  switch (encoding) {
    case Encoding::Latin1:
      return true;
    case Encoding::Utf8:
      return unit < 0x80 || unit > 0xBF;
    case Encoding::Utf16le:
      return unit < 0xDC00 || unit > 0xDFFF;
  }
  return true;
}

// The end of the piece that starts at begin: before a zero unit or near pieceSize, at a
// character start when one lies within a character's length of it.
std::size_t pieceEnd(const std::string& bytes, std::size_t begin, std::size_t end,
                     Encoding encoding) {
  const std::size_t unit = unitSize(encoding);
  const std::size_t limit = begin + std::min(end - begin, pieceSize);
  std::size_t cut = begin;
  while (cut < limit && unitAt(bytes, cut, encoding) != 0) cut += unit;
  if (cut < limit || cut == end) return cut;
  for (std::size_t back = cut; back > begin && cut - back < longestCharacter(encoding);
       back -= unit) {
    if (startsCharacter(bytes, back, encoding)) return back;
  }
  return cut;
}

struct UnicodeStringDeleter {
  void operator()(UnicodeString* s) const {
    if (s != nullptr) s->destroy();
  }
};
using UnicodeText = std::unique_ptr<UnicodeString, UnicodeStringDeleter>;

// Null when the bytes are not valid text of the encoding. The bytes are never empty.
UnicodeText decode(const char* bytes, std::size_t size, Encoding encoding) {
  if (encoding == Encoding::Latin1)
    return UnicodeText(UnicodeString::createFromLatin1String(std::string(bytes, size)));
  if (encoding == Encoding::Utf8)
    return UnicodeText(UnicodeString::createFromUTF8String(std::string(bytes, size)));
  WideString units(size / 2, 0);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<WideChar>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  UnicodeText text(UnicodeString::createFromWideString(units));
  // Undecodable UTF-16 gives a string in the invalid state, which has no views at all.
  if (text->asUTF8String() == nullptr) text.reset();
  return text;
}

// Appends the text in the encoding; false when a character has no form in it.
bool encode(const UnicodeString& text, Encoding encoding, std::string& out) {
  if (encoding == Encoding::Utf16le) {
    const WideChar* units = text.asWideString();
    if (units == nullptr) return false;
    for (; *units != 0; ++units) {
      out += static_cast<char>(*units & 0xFF);
      out += static_cast<char>(*units >> 8 & 0xFF);
    }
    return true;
  }
  const char* bytes = encoding == Encoding::Latin1 ? text.asLatin1String() : text.asUTF8String();
  if (bytes == nullptr) return false;
  out += bytes;
  return true;
}

bool convertBytes(const char* bytes, std::size_t size, const ConvertOptions& options,
                  std::string& out) {
  const UnicodeText text = decode(bytes, size, options.from);
  return text != nullptr && encode(*text, options.to, out);
}

// A piece failed: find the first character that does not decode or cannot be encoded, and
// say which, with its offset in the input.
[[noreturn]] void reportFault(const std::string& bytes, std::size_t begin, std::size_t end,
                              const ConvertOptions& options) {
  std::string scratch;
  for (std::size_t at = begin; at < end;) {
    std::size_t length = 0;
    bool decodes = false;
    for (std::size_t n = unitSize(options.from);
         n <= longestCharacter(options.from) && at + n <= end && !decodes;
         n += unitSize(options.from)) {
      decodes = decode(bytes.data() + at, n, options.from) != nullptr;
      length = n;
    }
    const std::string where = "byte offset " + std::to_string(at);
    if (!decodes)
      throw Failure(std::string("invalid ") + encodingName(options.from) + " sequence at " + where);
    if (!convertBytes(bytes.data() + at, length, options, scratch)) {
      throw Failure(std::string("the character at ") + where + " has no " +
                    encodingName(options.to) + " form");
    }
    at += length;
  }
  throw Failure("conversion failed");
}

std::string convert(const std::string& bytes, const ConvertOptions& options, Progress& progress) {
  const std::size_t unit = unitSize(options.from);
  const std::size_t end = bytes.size() - bytes.size() % unit;
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t begin = 0; begin < end;) {
    const std::size_t cut = pieceEnd(bytes, begin, end, options.from);
    if (cut > begin && !convertBytes(bytes.data() + begin, cut - begin, options, out))
      reportFault(bytes, begin, cut, options);
    if (cut < end && unitAt(bytes, cut, options.from) == 0) {
      out.append(unitSize(options.to), '\0');
      begin = cut + unit;
    } else {
      begin = cut;
    }
    progress.bytes(begin, bytes.size());
  }
  if (end < bytes.size())
    throw Failure("incomplete UTF-16 code unit at byte offset " + std::to_string(end));
  return out;
}

int runConvert(ConvertOptions& options) {
  options.from = encodings.at(options.fromName);
  options.to = encodings.at(options.toName);
  Progress progress("kiv convert");
  std::string bytes = InputFile(options.input).readAll();
  const std::string converted = convert(bytes, options, progress);
  bytes = std::string();
  writeOutput(options.output, converted);
  return ExitSuccess;
}

}  // namespace

std::vector<Command> addConvertCommand(CLI::App& tool) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* app =
      tool.add_subcommand("convert", "Convert text between Latin-1, UTF-8 and UTF-16LE");
  const auto names = CLI::IsMember({"latin1", "utf8", "utf16le"});
  app->add_option("--from", options->fromName, "Encoding of the input")->required()->check(names);
  app->add_option("--to", options->toName, "Encoding of the output")->required()->check(names);
  app->add_option("INPUT", options->input, "Input file, \"-\" for standard input")
      ->capture_default_str();
  app->add_option("-o,--output", options->output, "Output file, \"-\" for standard output")
      ->capture_default_str();
  app->footer(
      "Nothing is written unless the whole input converts: an invalid sequence, or a character "
      "the\n"
      "output encoding cannot hold, is reported with its byte offset in the input.\n"
      "UTF-8 is read and written in its original form of up to six bytes per character.");
  return {{app, [options] {
             return runConvert(*options);
           }}};
}

}  // namespace KIV::Tool
