// The parsers that server text (or a file the server sent) reaches, one target each.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Base64.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Messages.h"
#include "PullThread.h"
#include "StockString.h"
#include "TextFields.h"
#include "Vesk.h"
#include "XmlDom.h"
#include "XmlString.h"
#include "XslPatterns.h"
#include "codec.h"
#include "errortable.h"
#include "fuzz.h"

namespace fs = std::filesystem;

namespace fuzz {

// Runs one input at a time through the code that reads server text, and checks rules that must
// hold whatever the input was. Each target pairs a Run function with a Seeds function, and
// Targets() ties the two to the mutation tokens and a length cap. Many seeds start as the
// scenario's texts or lines, which are then cut, packed or encoded into the form the target reads.
// Broken rules go to Check, while an AppException from a parser given bad text counts as a normal
// outcome. RunCab and RunIni work on files in the current directory; RunPattern and RunPushReply
// keep static objects from one input to the next.
std::vector<std::string> ScenarioTexts() {
  std::vector<std::string> out;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(EXSIM_DEFAULT_SCENARIO))
    if (e.is_regular_file() && (e.path().extension() == ".txt" || e.path().extension() == ".xml" ||
                                e.path().extension() == ".ver"))
      files.push_back(e.path());
  std::sort(files.begin(), files.end());  // the same corpus, in the same order, every run
  for (const fs::path& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The cut counts UTF-8 bytes before the conversion, so a long file can end in the middle of a
    // line or even of a character.
    out.push_back(exsim::Utf8ToGbk(bytes.str().substr(0, 8192)));
  }
  return out;
}

namespace {

// Lines of the scenario's texts that are no comment: records as the server sends them.
std::vector<std::string> ScenarioLines(size_t most) {
  std::vector<std::string> out;
  for (const std::string& text : ScenarioTexts()) {
    std::istringstream in(text);
    std::string line;
    // The limit covers all texts together: once it is reached, the remaining texts are still
    // opened but add nothing.
    while (std::getline(in, line) && out.size() < most) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != '#') out.push_back(line);
    }
  }
  return out;
}

// Replaces the whole file. The explicit length lets NUL bytes through, and the stream closes on
// return, so a parser that opens the path next finds all the bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ---- the compressed container

void RunContainer(const std::string& input) {
  const auto* in = reinterpret_cast<const unsigned char*>(input.data());
  // A room of one byte makes nearly any valid stream too long for its buffer, while 4096 lets
  // short ones unpack whole.
  for (unsigned long room : {1ul, 4096ul}) {
    std::vector<unsigned char> out(room, '#');
    unsigned long length = room;
    int rc = Unzip(out.data(), &length, in, input.size());
    // The length goes in as the room and comes back as the bytes written. On failure it must still
    // hold the room, so a caller can't take a partial result for a finished one.
    if (rc == 0) Check(length <= room, "length within the room");
    else Check(length == room, "length unchanged on failure");
  }
}

std::vector<std::string> ContainerSeeds() {
  std::vector<std::string> out;
  for (const std::string& text : ScenarioTexts())
    if (!text.empty()) out.push_back(exsim::Zip(text.substr(0, 2000)));
  // Streams one and two bytes longer than the header says.
  for (size_t extra : {1u, 2u}) {
    // Packs 41 and then 42 bytes, then overwrites the six-character size field with 28,
    // hexadecimal for 40. The stream itself stays intact; only the announced size is too small.
    std::string c = exsim::Zip(std::string(40 + extra, 'k'));
    c.replace(0, 6, "    28");
    out.push_back(c);
  }
  return out;
}

// ---- the error table

void RunErrorTable(const std::string& input) {
  FILE* f = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  if (!f) return;  // an empty input
  std::map<int, std::string> table;
  vesk::ReadErrorTable(f, table);
  std::fclose(f);
  // Lines without a usable number, such as the seeds "=x" and "abc=y", must not end up in the
  // table under 0.
  for (const auto& [code, text] : table) Check(code != 0, "no code 0");
}

std::vector<std::string> ErrorTableSeeds() {
  std::string table;
  for (const std::string& line : ScenarioLines(40)) {
    size_t tilde = line.find('~');
    // The code comes from the table's length so far, so it varies between -1000 and -1096 and may
    // repeat. The text is what follows the line's first "~", or the whole line if there is none.
    table += "-" + std::to_string(1000 + table.size() % 97) + "=" + line.substr(tilde == std::string::npos ? 0 : tilde + 1) + "\r\n";
  }
  return {table, "1001=余额不足\r\n1002=会话无效\n-12029=服务器未开启\n=x\nabc=y\n"};
}

// ---- cab archives

// An archive of the files, stored without compression in one folder.
std::string MakeCab(const std::vector<std::pair<std::string, std::string>>& files) {
  // Cabinet numbers are little-endian: the low byte goes first, and bits above the sixteenth are
  // dropped.
  auto u16 = [](std::string& s, unsigned v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8); };
  auto u32 = [&](std::string& s, unsigned v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
  std::string entries, data;
  for (const auto& [name, content] : files) {
    u32(entries, static_cast<unsigned>(content.size()));
    // The offset counts within the folder's unpacked data, so it must be taken before this file's
    // content is appended.
    u32(entries, static_cast<unsigned>(data.size()));
    u16(entries, 0);
    // DOS date packing: years since 1980 from bit 9, the month from bit 5, the day in the low five
    // bits. The time below puts hours from bit 11 and minutes from bit 5, so 10:30 gives 0x53C0.
    u16(entries, ((2024 - 1980) << 9) | (5 << 5) | 17);
    u16(entries, (10 << 11) | (30 << 5));
    u16(entries, 0x20);
    entries += name;
    entries += '\0';
    data += content;
  }
  // The header takes 36 bytes and the single folder record 8, so file entries start at 44. For
  // a.txt holding "alpha" the entry is 16 + 5 + 1 = 22 bytes, the data block starts at 66, and the
  // archive is 66 + 8 + 5 = 79 bytes long.
  const unsigned filesAt = 36 + 8, dataAt = filesAt + static_cast<unsigned>(entries.size());
  std::string cab = "MSCF";
  u32(cab, 0);
  u32(cab, dataAt + 8 + static_cast<unsigned>(data.size()));
  u32(cab, 0);
  u32(cab, filesAt);
  u32(cab, 0);
  cab += '\x03', cab += '\x01';
  u16(cab, 1);
  u16(cab, static_cast<unsigned>(files.size()));
  u16(cab, 0), u16(cab, 0), u16(cab, 0);
  u32(cab, dataAt);  // the folder: its data block, one block, stored
  u16(cab, 1);
  u16(cab, 0);
  cab += entries;
  u32(cab, 0);  // no checksum
  // Packed and unpacked size are equal because the block is stored. Both are 16-bit fields and a
  // cabinet block holds at most 32768 bytes, so the files together must stay below that; CabSeeds
  // gives at most 4 * 1500 = 6000.
  u16(cab, static_cast<unsigned>(data.size()));
  u16(cab, static_cast<unsigned>(data.size()));
  return cab + data;
}

void RunCab(const std::string& input) {
  WriteFile("in.cab", input);
  std::error_code ec;
  // Files unpacked from the previous input must go first, or they would mix with this one's.
  fs::remove_all("out", ec);
  fs::create_directory("out", ec);
  if (UnCab("in.cab", "out") == 1) {
    Check(fs::exists("out"), "target folder kept");
  } else {
    Check(std::strlen(GetLastErrorMessage()) <= 99, "last error within its room");
  }
  // Nothing is ever written beside the target folder.
  for (const auto& e : fs::directory_iterator(".", ec)) {
    const std::string name = e.path().filename().string();
    // Any other entry in the working directory fails this check, even one that was there before
    // the run, such as an in.ini left by RunIni. Start the target in a directory of its own.
    Check(name == "in.cab" || name == "out" || name.rfind("crash-", 0) == 0, "nothing outside the target");
  }
}

std::vector<std::string> CabSeeds() {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> texts = ScenarioTexts();
  // Every second file gets a name with a subfolder, so unpacking also has to deal with
  // directories. The last archive below names a file above the target, which is the case RunCab's
  // directory check watches for.
  for (size_t i = 0; i < texts.size() && i < 4; ++i)
    files.push_back({i % 2 ? "sub\\f" + std::to_string(i) + ".txt" : "f" + std::to_string(i) + ".txt",
                     texts[i].substr(0, 1500)});
  return {MakeCab(files), MakeCab({{"a.txt", "alpha"}}), MakeCab({{"..\\up.txt", "x"}})};
}

// ---- Base64

void RunBase64(const std::string& input) {
  std::string text(input.c_str());  // up to the first NUL, as the decoder reads it
  // Four characters give at most three bytes, and the extra three cover an incomplete last group.
  // "QQ==" gets a room of 6 and decodes to the single byte "A".
  std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
  int n = Base64Decode(out.data(), text.c_str());
  Check(n >= 0 && static_cast<size_t>(n) <= out.size(), "decoded within its room");
  // Rounds up to whole groups of three bytes, four characters each, plus one for the closing NUL.
  // One byte needs (1 + 2) / 3 * 4 + 1 = 5. This relies on the check above having ruled out a
  // negative n.
  std::vector<char> encoded(static_cast<size_t>(n + 2) / 3 * 4 + 1);
  int m = Base64Encode(encoded.data(), out.data(), n);
  Check(m == (n + 2) / 3 * 4, "encoded length");
  std::vector<unsigned char> again(static_cast<size_t>(m) / 4 * 3 + 3);
  int k = Base64Decode(again.data(), encoded.data());
  // Compares the bytes and not the texts, since the input may hold line breaks or stray characters
  // that encoding does not give back.
  Check(k == n && std::equal(out.begin(), out.begin() + n, again.begin()), "round trip");
}

std::vector<std::string> Base64Seeds() {
  std::vector<std::string> out;
  for (const std::string& text : ScenarioTexts()) out.push_back(exsim::Base64Encode(exsim::Zip(text.substr(0, 600))));
  out.push_back("QQ==");
  out.push_back("QUJD\r\nREVG=x");
  return out;
}

// ---- XML

void RunXml(const std::string& input) {
  XmlNode doc;
  try {
    doc = CreateDOM(input);
  } catch (const AppException&) {
  }
  // Runs even when CreateDOM has thrown, so both ways in see every input. Only after it does a
  // missing document end the run.
  ParseXml(AnsiString(input));  // the in-place form
  if (doc.IsNull()) return;
  XmlNode root = doc.DocumentElement();
  AnsiString text = root.Text();
  AnsiString xml = GetNodeXml(doc);
  for (const XmlNode& n : root.SelectNodes("//*")) n.Attributes();
  GetNodeValue(root, "@ID", "");
  root.CloneToNewDocument();
  if (!root.IsNull()) {
    // What the layer writes, it reads back as the same text.
    XmlNode again = CreateDOM(xml);
    // Compares the first writing with the second, not with the input, whose spacing or quoting may
    // differ. The CreateDOM above stands outside a try block, so a refusal to read the layer's own
    // text is not swallowed.
    Check(GetNodeXml(again) == xml, "written text parses to itself");
  }
}

std::vector<std::string> XmlSeeds() {
  std::vector<std::string> out;
  for (const std::string& text : ScenarioTexts())
    if (text.find('<') != std::string::npos) out.push_back(text);
  out.push_back("<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><Record ID=\"1\" NAME=\"中&amp;&#20013;\"/>"
                "<Record ID=\"2\"><![CDATA[x<y]]><!--c--><?pi x?></Record></Root>");
  // Nesting 5000 deep tries code that recurses per level. The text is 6 + 15000 + 1 + 20000 + 7 =
  // 35014 bytes, which is why this target needs a larger length cap than 8192.
  std::string deep = "<Root>";
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  deep += "t";
  for (int i = 0; i < 5000; ++i) deep += "</a>";
  out.push_back(deep + "</Root>");
  return out;
}

// ---- XSL patterns

void RunPattern(const std::string& input) {
  try {
    XslPatternToXPath(input);
  } catch (const AppException&) {
  }
  static XmlNode doc = CreateDOM("<Root><Record a=\"1\" b=\"x\"/><Group><Record a=\"2\" b=\"Y\"/></Group></Root>");
  // A separate try block, so a pattern the translation refuses is still given to both selecting
  // calls' entry point. The document is parsed once and only queried here.
  try {
    doc.DocumentElement().SelectNodes(input);
    doc.DocumentElement().SelectSingleNode(input);
  } catch (const AppException&) {
  }
}

std::vector<std::string> PatternSeeds() {
  return {"Record[@a $eq$ 1]", "//Record[@a='1' $and$ @b $gt$ 2]", "Record[end()]", "Record[index() $lt$ 2]",
          "Record[$not$ (@b $ieq$ 'y')]", "Root/Group/Record[0]/@a", "//Record[@a $union$ @b]",
          "xsl:for-each[@id='1']", "Record[@NAME = \"中文\"]", "(Record | Group/Record)[1]/text()"};
}

// ---- the push reply

void RunPushReply(const std::string& input) {
  static ScopedMessageRecorder boxes;
  static TPullThread pull;
  // The initializer of this static binds the handlers on the first input only; later inputs reuse
  // the same pull object and whatever state it has kept.
  static bool bound = [] {
    auto text = [](TPullThread*, int, const AnsiString& record) { Check(record.size() < (1u << 24), "record"); };
    auto node = [](TPullThread*, int, void* data) {
      // Reads one byte through the pointer, so that a sanitizer notices if it no longer points to
      // live memory.
      if (data) static_cast<void>(static_cast<const char*>(data)[0]);
    };
    for (TPullTextEvent* e : {&pull.OnSysStatus, &pull.OnSysTimer, &pull.OnMarkInfoMsg, &pull.OnMarkDealMsg,
                              &pull.OnForceCancleMsg, &pull.OnPriDealMsg, &pull.OnPriForceCancleMsg,
                              &pull.OnBulletinMsg, &pull.OnBOQMsg, &pull.OnOQMsg, &pull.OnMQBreakMsg,
                              &pull.OnTradeLogMsg, &pull.OnDealMonitorMsg, &pull.OnOnlineUserMonitorMsg,
                              &pull.OnSelfBoqMsg, &pull.OnBargainMsg, &pull.OnBpForceCancleMsg, &pull.OnBackInfoMsg,
                              &pull.OnOneOneInfoMsg, &pull.OnHGIntentMsg, &pull.OnSFIntentMsg,
                              &pull.OnSFAccreditMsg, &pull.OnSFDealMsg, &pull.OnCDXYXSBMsg})
      *e = text;
    pull.OnNetStatus = pull.OnSessionIllegal = node;
    pull.OnChatMsg = pull.OnP2PMsg = [](TPullThread*, int, void* data) {
      if (data) static_cast<XmlNode*>(data)->Xml();
    };
    return true;
  }();
  static_cast<void>(bound);
  // Calls the parser directly on this thread, so the handlers have run before the boxes are
  // cleared and a failure belongs to the current input.
  pull.State().ParseReply(input);
  boxes->Clear();
}

std::vector<std::string> PushSeeds() {
  std::vector<std::string> lines = ScenarioLines(60);
  std::vector<std::string> out;
  for (size_t start = 0; start < lines.size(); start += 8) {
    std::string left;
    for (int pos = 0; pos < 25; ++pos) {
      if (pos) left += '|';
      char head[16];
      // Four digits of channel and ten of sequence number: position 6 of the first batch gives
      // "2006" and "0000000007". With the closing NUL that is 15 characters, within the 16 of
      // head.
      std::snprintf(head, sizeof head, "%04d%010d", 2000 + pos, static_cast<int>(start) + pos + 1);
      left += head;
      for (size_t i = 0; i < 3 && start + i < lines.size(); ++i) left += (i ? "^" : "") + lines[start + (i + pos) % 8 % (lines.size() - start)];
    }
    out.push_back(left + "#<Root><CHAT NO=\"1\" TEXT=\"你好\"/><P2PMSG><M CHAT_NO=\"7\"/></P2PMSG></Root>");
  }
  out.push_back("0#0");
  return out;
}

// ---- record fields

const char* const kSeparators[] = {"~", "^", "|", "#", "~^", "\xB7"};

void RunFields(const std::string& input) {
  if (input.empty()) return;
  // The first byte picks the separator and the rest is the text. Without the unsigned cast a byte
  // such as 0xB7 could become -73, and the index -1.
  const AnsiString sep = kSeparators[static_cast<unsigned char>(input[0]) % 6];
  const AnsiString text = input.substr(1);
  std::vector<AnsiString> list;
  SplitFields(text, sep, list);
  int count = CountFields(text, sep);
  // Includes numbers below the first field and past the last, which must be survived as well.
  for (int n : {-1, 0, 1, 2, count, count + 1}) GetNthField(text, sep, n);
  AnsiString rest = text;
  // The bound turns an endless loop into a failed check: a cut that removes nothing would leave
  // rest unchanged forever. Inputs of this target are capped at 4096 bytes, far fewer than the
  // rounds allowed.
  for (int i = 0; i < 100000 && !rest.empty(); ++i) CutFirstField(rest, sep);
  Check(rest.empty(), "cutting ends");
  rest = text;
  AnsiString field;
  for (int i = 0; i < 100000 && !rest.empty(); ++i) CutFirstFieldTo(rest, field, sep);
  Check(rest.empty(), "cutting ends");
}

std::vector<std::string> FieldSeeds() {
  std::vector<std::string> out;
  int i = 0;
  // The running number becomes the selector byte, so successive lines go through the separators in
  // turn.
  for (const std::string& line : ScenarioLines(40)) out.push_back(std::string(1, static_cast<char>(i++)) + line);
  return out;
}

// ---- settings files

void RunIni(const std::string& input) {
  WriteFile("in.ini", input);
  TIniFile ini("in.ini");
  ini.ReadString("SPONSOR", "PATH", "d");
  ini.ReadInteger("SKINLIST", "DEFAULT", 0);
  // The first section and key of the text as well.
  size_t open = input.find('['), close = input.find(']', open == std::string::npos ? 0 : open);
  size_t eq = input.find('=');
  if (open != std::string::npos && close != std::string::npos && eq != std::string::npos) {
    // Steps back from the first "=" to the start of its line to get the key. In "[a]\nk=1" that
    // gives section "a" and key "k". The "=" may also stand before the "[", in which case section
    // and key do not belong together.
    size_t lineStart = input.rfind('\n', eq);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    ini.ReadString(input.substr(open + 1, close - open - 1), input.substr(lineStart, eq - lineStart), "");
    ini.ReadInteger(input.substr(open + 1, close - open - 1), input.substr(lineStart, eq - lineStart), 7);
  }
  ini.WriteString("LOGIN", "USER", "zuser");
  Check(ini.UpdateFile(), "written");
  // A second TIniFile reads the value from the file, so the check covers what was written to disk
  // and not what the first object remembers.
  Check(TIniFile("in.ini").ReadString("LOGIN", "USER", "") == "zuser", "the key written reads back");
}

std::vector<std::string> IniSeeds() {
  std::string settings;
  for (const std::string& line : ScenarioLines(20)) settings += line.find('=') != std::string::npos ? line + "\r\n" : "";
  // USER occurs twice in the first seed, so the write in RunIni also meets a duplicate key.
  return {"[SPONSOR]\r\nPATH=/data/中文\r\n[SKINLIST]\r\nDEFAULT=2\r\n[LOGIN]\r\nUSER=a\r\nUSER=b\r\n",
          "[SERVER]\n" + settings, "key=before any section\n[ x ]\n=empty\n[SKINLIST]\nDEFAULT=$1F\n"};
}

// ---- toolkit strings

void RunToolkit(const std::string& input) {
  mox::StockString stock(input);
  stock.Split("~");
  for (unsigned n : {0u, 1u, 2u, 40u}) stock.Item(n);
  mox::StockString other(input);
  other.Item(2);
  // Must hold for arbitrary bytes. The next call unescapes the raw input, where broken entities
  // are possible and no particular result is expected.
  Check(mox::UnescapeValue(mox::EscapeValue(input)) == input, "escaping is undone exactly");
  mox::UnescapeValue(input);
  mox::XmlString record(input);
  record.GetAttribute("ID");
  record.GetAttribute("NAME");
  record.GetValuesText();
  record.AddAttribute("NEW", input.substr(0, 20));
  record.RemoveAttribute("ID");
  // Starts again from the input because record has been changed by the two calls before.
  mox::XmlString copy(input);
  copy.Select({"ID", "NAME", "X"});
  mox::XmlString values;
  values.FromValues({"A", "B", "C"}, input);
}

std::vector<std::string> ToolkitSeeds() {
  std::vector<std::string> out;
  for (const std::string& line : ScenarioLines(30)) out.push_back(line);
  out.push_back("<Record ID=\"1\" NAME=\"中&amp;&lt;&quot;\" X=\"\"/>");
  out.push_back("<Record ID=\"1\" IDX=\"ID=\" NAME=/>");
  return out;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"container", RunContainer, ContainerSeeds, {"  ", "     5", "   3e8", "\x78\x9C", "\x78\xDA"}, 8192},
      {"errortable", RunErrorTable, ErrorTableSeeds, {"=", "\r\n", "\n", "-12029=", "2147483648="}, 8192},
      {"cab", RunCab, CabSeeds, {"MSCF", "..\\", "/", ":", "\\", "\x81\\"}, 16384},
      {"base64", RunBase64, Base64Seeds, {"=", "==", "\r\n", "+/", "A"}, 8192},
      {"xml", RunXml, XmlSeeds,
       {"<a>", "</a>", "<Record ID=\"", "\"/>", "&amp;", "&#", "<![CDATA[", "]]>", "<!--", "<?xml", "<!DOCTYPE",
        "\x81", "xmlns:x=\"u\""},
       65536},
      {"xslpattern", RunPattern, PatternSeeds,
       {"$not$ ", "$and$", "$ieq$", "(", ")", "[", "]", "@", "//", "end()", "index()", "'", "\"", "|"}, 4096},
      {"pushreply", RunPushReply, PushSeeds, {"|", "^", "#", "2006", "0000000001", "<CHAT/>", "<P2PMSG>"}, 32768},
      {"fields", RunFields, FieldSeeds, {"~", "^", "|", "\x81~", "\xB7"}, 4096},
      {"ini", RunIni, IniSeeds, {"[", "]", "=", "\r\n", "\n", "[SKINLIST]", "DEFAULT="}, 8192},
      {"toolkit", RunToolkit, ToolkitSeeds, {"=\"", "\"", "&amp;", "&quot;", "&lt;", "~", "/>", "<Record "}, 4096},
  };
#ifdef FUZZ_WINDOWS
  static const std::vector<Target> all = [] {
    std::vector<Target> out = targets;
    // WindowTargets() returns a temporary that lasts as long as the loop, so its entries can be
    // moved out.
    for (Target& t : WindowTargets()) out.push_back(std::move(t));
    return out;
  }();
  return all;
#else
  return targets;
#endif
}

}  // namespace fuzz
