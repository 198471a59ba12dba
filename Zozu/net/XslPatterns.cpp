/*
 * Turns one query into XPath 1.0 in two passes: the text is first cut into tokens, then a
 * recursive-descent parser walks them once and builds the output string as it goes. Each grammar
 * level calls the next tighter one, from or, and, not and comparison down to union and paths, so
 * precedence comes from the call chain. Brackets, predicates and function arguments lead back to
 * the top level. The parser methods share one token position, and each leaves it on the first
 * token it did not consume. Bad input ends the translation with an exception; no partial result is
 * returned.
 */
#include "XslPatterns.h"

#include <algorithm>
#include <vector>

#include "Exceptions.h"

namespace {

enum class Tok { End, String, Number, Name, Star, Slash, SlashSlash, At, LBracket, RBracket, LParen, RParen,
                 Comma, Pipe, Cmp, Dot, DotDot, Dollar };

struct Token {
  Tok kind;
  std::string text;
};

// Bytes from 0x80 up count as letters, so the multi-byte characters of UTF-8 names pass whole
// without being decoded.
bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Being noreturn, it lets callers leave out a return value, and lets the character switch in
// Tokenize leave kind unset in its default case.
[[noreturn]] void Fail(std::string_view pattern, const char* why) {
  throw AppException("XslPatternToXPath: " + std::string(why) + ": " + std::string(pattern));
}

// Blanks only separate tokens and leave none of their own. The list closes with an End token, so
// even an empty pattern gives the parser something to look at.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '"' || c == '\'') {
      // The literal keeps its own quotes, so the parser can copy it to the output as it is. There
      // is no escape: the next quote of the same kind closes it.
      size_t close = s.find(static_cast<char>(c), i + 1);
      if (close == std::string_view::npos) Fail(s, "unterminated literal");
      out.push_back({Tok::String, std::string(s.substr(i, close - i + 1))});
      i = close + 1;
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(s[i + 1])))) {
      // Takes forms such as 12, 1.5, .5 and 1. as one number; a dot with no digit after it is left
      // to the Dot branch below.
      size_t j = i;
      while (j < n && IsDigit(static_cast<unsigned char>(s[j]))) ++j;
      if (j < n && s[j] == '.') {
        ++j;
        while (j < n && IsDigit(static_cast<unsigned char>(s[j]))) ++j;
      }
      out.push_back({Tok::Number, std::string(s.substr(i, j - i))});
      i = j;
    } else if (IsNameStart(c)) {
      size_t j = i + 1;
      while (j < n) {
        unsigned char d = static_cast<unsigned char>(s[j]);
        if (IsNameChar(d)) {
          // A colon joins the name only when a name character or * follows, so a:b and a:* are
          // single tokens. In child::x the first colon stops the name and is then refused as an
          // unexpected character.
          ++j;
        } else if (d == ':' && j + 1 < n && (IsNameStart(static_cast<unsigned char>(s[j + 1])) || s[j + 1] == '*')) {
          j += 2;
          if (s[j - 1] == '*') break;
        } else {
          break;
        }
      }
      out.push_back({Tok::Name, std::string(s.substr(i, j - i))});
      i = j;
    } else if (c == '$') {
      // The token holds the word without its dollar signs: $ieq$ becomes ieq. Which words are
      // known is decided by the parser, not here.
      size_t close = s.find('$', i + 1);
      if (close == std::string_view::npos) Fail(s, "unterminated operator");
      out.push_back({Tok::Dollar, std::string(s.substr(i + 1, close - i - 1))});
      i = close + 1;
    } else if (c == '/') {
      bool twice = i + 1 < n && s[i + 1] == '/';
      out.push_back({twice ? Tok::SlashSlash : Tok::Slash, twice ? "//" : "/"});
      i += twice ? 2 : 1;
    } else if (c == '.') {
      bool twice = i + 1 < n && s[i + 1] == '.';
      out.push_back({twice ? Tok::DotDot : Tok::Dot, twice ? ".." : "."});
      i += twice ? 2 : 1;
    } else if (c == '!' || c == '<' || c == '>') {
      bool eq = i + 1 < n && s[i + 1] == '=';
      if (c == '!' && !eq) Fail(s, "unsupported operator !");
      out.push_back({Tok::Cmp, std::string(s.substr(i, eq ? 2 : 1))});
      i += eq ? 2 : 1;
    } else {
      Tok kind;
      switch (c) {
        case '=': kind = Tok::Cmp; break;
        case '*': kind = Tok::Star; break;
        case '@': kind = Tok::At; break;
        case '[': kind = Tok::LBracket; break;
        case ']': kind = Tok::RBracket; break;
        case '(': kind = Tok::LParen; break;
        case ')': kind = Tok::RParen; break;
        case ',': kind = Tok::Comma; break;
        case '|': kind = Tok::Pipe; break;
        default: Fail(s, "unexpected character");
      }
      out.push_back({kind, std::string(1, static_cast<char>(c))});
      ++i;
    }
  }
  out.push_back({Tok::End, ""});
  return out;
}

// The quotes are part of the text because both strings are pasted into the XPath as literals. The
// two alphabets must stay aligned, since translate() maps by position; letters outside A to Z keep
// their case.
const char kUpper[] = "'ABCDEFGHIJKLMNOPQRSTUVWXYZ'";
const char kLower[] = "'abcdefghijklmnopqrstuvwxyz'";

std::string Lowered(const std::string& operand) {
  return std::string("translate(") + operand + "," + kUpper + "," + kLower + ")";
}

class Translator {
 public:
  explicit Translator(std::string_view pattern) : pattern_(pattern), tokens_(Tokenize(pattern)) {}

  // Tokens left over after a full expression mean the pattern is malformed, for instance a stray
  // closing bracket, so they are refused rather than dropped.
  std::string Run() {
    std::string out = Expr();
    if (Peek().kind != Tok::End) Fail(pattern_, "unexpected token");
    return out;
  }

 private:
  // Looking past the end yields the End token again, so callers may look ahead without checking
  // bounds.
  const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  // Returns a copy and never moves past End. References obtained from Peek stay valid after it,
  // because the token list does not change during parsing.
  Token Next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  void Expect(Tok kind, const char* what) {
    if (Peek().kind != kind) Fail(pattern_, what);
    ++pos_;
  }
  bool IsWord(const char* word) const { return Peek().kind == Tok::Name && Peek().text == word; }
  bool IsDollar(const char* word) const { return Peek().kind == Tok::Dollar && Peek().text == word; }

  // Nesting (brackets, predicates, arguments, $not$) is bounded: the translation recurses once
  // per level, and no query of the terminal nests more than a few.
  static constexpr int kMaxDepth = 200;
  // Counts a level for the life of a scope. Every recursive cycle of the grammar passes through
  // Expr or Not, so guarding those two bounds the stack; the outermost Expr already uses one level
  // of the 200.
  struct Level {
    Translator& t;
    explicit Level(Translator& owner) : t(owner) {
      if (++t.depth_ > kMaxDepth) Fail(t.pattern_, "nested too deep");
    }
    ~Level() { --t.depth_; }
  };

  std::string Expr() {
    Level level(*this);
    std::string out = And();
    // A plain or is an operator only here, after a complete operand. Where an operand is due, the
    // same word is read as an element name.
    while (IsDollar("or") || IsWord("or")) {
      ++pos_;
      out += " or " + And();
    }
    return out;
  }

  std::string And() {
    std::string out = Not();
    while (IsDollar("and") || IsWord("and")) {
      ++pos_;
      out += " and " + Not();
    }
    return out;
  }

  // $not$ takes in a whole comparison but stops before and: $not$ a = b $and$ c gives not(a = b)
  // and c. The function form not(...) goes through FunctionCall instead.
  std::string Not() {
    if (IsDollar("not")) {
      Level level(*this);
      ++pos_;
      return "not(" + Not() + ")";
    }
    return Comparison();
  }

  // The comparison operator at the current token in XPath form, with a flag for the
  // case-insensitive kinds; empty when the token is none.
  std::string ComparisonOperator(bool& insensitive) const {
    insensitive = false;
    const Token& t = Peek();
    if (t.kind == Tok::Cmp) return t.text;
    if (t.kind != Tok::Dollar) return {};
    std::string word = t.text;
    // Strips the i of a case-insensitive word, so ieq is looked up as eq with the flag set. An
    // unknown word clears the flag again and returns empty, leaving the token for a caller to
    // refuse.
    if (word.size() == 3 && word[0] == 'i') {
      insensitive = true;
      word.erase(0, 1);
    }
    if (word == "eq") return "=";
    if (word == "ne") return "!=";
    if (word == "lt") return "<";
    if (word == "le") return "<=";
    if (word == "gt") return ">";
    if (word == "ge") return ">=";
    insensitive = false;
    return {};
  }

  std::string Comparison() {
    std::string out = Union();
    for (;;) {
      bool insensitive = false;
      std::string op = ComparisonOperator(insensitive);
      if (op.empty()) break;
      ++pos_;
      std::string right = Union();
      // XPath 1.0 has no case-insensitive comparison, so both sides are wrapped in translate().
      // Chained comparisons group from the left, with the text built so far as the left side.
      out = insensitive ? Lowered(out) + " " + op + " " + Lowered(right) : out + " " + op + " " + right;
    }
    return out;
  }

  std::string Union() {
    std::string out = PathOrPrimary();
    while (Peek().kind == Tok::Pipe || IsDollar("union")) {
      ++pos_;
      out += " | " + PathOrPrimary();
    }
    return out;
  }

  static bool IsNodeType(const std::string& name) {
    return name == "text" || name == "node" || name == "comment" || name == "processing-instruction";
  }

  // A name followed by a bracket is a function call unless it is a node type such as text(), which
  // belongs to a path step. Bracketed expressions and calls may carry predicates and further
  // steps: (//a)[0]/b becomes (//a)[1]/b.
  std::string PathOrPrimary() {
    const Token& t = Peek();
    if (t.kind == Tok::Dollar) {
      if (t.text == "and" || t.text == "or" || t.text == "not" || t.text == "union") Fail(pattern_, "operand expected");
      Fail(pattern_, "unsupported operator");
    }
    if (t.kind == Tok::String || t.kind == Tok::Number) return Next().text;
    if (t.kind == Tok::LParen) {
      ++pos_;
      std::string out = "(" + Expr() + ")";
      Expect(Tok::RParen, ") expected");
      out += Predicates();
      return out + PathTail();
    }
    if (t.kind == Tok::Name && Peek(1).kind == Tok::LParen && !IsNodeType(t.text)) {
      std::string out = FunctionCall();
      out += Predicates();
      return out + PathTail();
    }
    return LocationPath();
  }

  std::string FunctionCall() {
    std::string name = Next().text;
    Expect(Tok::LParen, "( expected");
    std::vector<std::string> args;
    if (Peek().kind != Tok::RParen) {
      args.push_back(Expr());
      while (Peek().kind == Tok::Comma) {
        ++pos_;
        args.push_back(Expr());
      }
    }
    Expect(Tok::RParen, ") expected");
    // These three names are rewritten only when called without arguments; other calls keep their
    // name and have just their arguments translated. index() counts from 0, hence position() less
    // one.
    if (name == "end" && args.empty()) return "last()";
    if (name == "index" && args.empty()) return "(position() - 1)";
    if (name == "nodeName" && args.empty()) return "name()";
    std::string out = name + "(";
    for (size_t k = 0; k < args.size(); ++k) out += (k ? "," : "") + args[k];
    return out + ")";
  }

  std::string PathTail() {
    std::string out;
    while (Peek().kind == Tok::Slash || Peek().kind == Tok::SlashSlash) {
      out += Next().text;
      out += Step();
    }
    return out;
  }

  std::string LocationPath() {
    std::string out;
    if (Peek().kind == Tok::Slash) {
      ++pos_;
      out = "/";
      // A lone / is the document root and a complete path. After // a step is required, so that
      // branch goes straight to Step, which fails without a name.
      if (!StartsStep()) return out;
    } else if (Peek().kind == Tok::SlashSlash) {
      ++pos_;
      out = "//";
    }
    out += Step();
    return out + PathTail();
  }

  bool StartsStep() const {
    Tok k = Peek().kind;
    return k == Tok::Name || k == Tok::Star || k == Tok::At || k == Tok::Dot || k == Tok::DotDot;
  }

  std::string Step() {
    std::string out;
    if (Peek().kind == Tok::Dot || Peek().kind == Tok::DotDot) return Next().text + Predicates();
    if (Peek().kind == Tok::At) {
      ++pos_;
      out = "@";
    }
    const Token& t = Peek();
    if (t.kind == Tok::Star) {
      out += Next().text;
    } else if (t.kind == Tok::Name) {
      out += Next().text;
      // Still the name token, though the position has moved on. Without brackets, text is an
      // ordinary element name; with them no argument is accepted.
      if (IsNodeType(t.text) && Peek().kind == Tok::LParen) {
        ++pos_;
        Expect(Tok::RParen, ") expected");
        out += "()";
      }
    } else {
      Fail(pattern_, "name expected");
    }
    return out + Predicates();
  }

  std::string Predicates() {
    std::string out;
    while (Peek().kind == Tok::LBracket) {
      ++pos_;
      // Only a whole number standing alone in the brackets is shifted: [0] becomes [1], while
      // [index() = 0] goes through Expr and keeps its 0.
      if (Peek().kind == Tok::Number && Peek(1).kind == Tok::RBracket && Peek().text.find('.') == std::string::npos) {
        // [n] counts from 0 in this dialect, from 1 in XPath
        const std::string& digits = Next().text;
        // Fifteen digits always fit a long long, so neither the conversion nor the added one can
        // overflow.
        if (digits.size() > 15) Fail(pattern_, "index out of range");
        out += "[" + std::to_string(std::stoll(digits) + 1) + "]";
      } else {
        out += "[" + Expr() + "]";
      }
      Expect(Tok::RBracket, "] expected");
    }
    return out;
  }

  // A view used for error messages; the caller's text must outlive the translator.
  std::string_view pattern_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

std::string XslPatternToXPath(std::string_view pattern) { return Translator(pattern).Run(); }
