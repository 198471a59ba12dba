// Text written in place for a document to take over as its buffer (see XmlDom.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "XmlDom.h"

// Text written in place for a document to take over as its buffer: memory of the XML layer's
// allocator, grown without being filled first. Move-only; what is not handed over is freed.
class XmlBuffer {
 public:
  XmlBuffer() = default;
  XmlBuffer(XmlBuffer&& other) noexcept;
  XmlBuffer& operator=(XmlBuffer&& other) noexcept;
  XmlBuffer(const XmlBuffer&) = delete;
  XmlBuffer& operator=(const XmlBuffer&) = delete;
  ~XmlBuffer();
  size_t size() const { return size_; }
  const char* data() const { return data_; }
  // Room for n more bytes after the text: where to write them (then Commit their end).
  char* Room(size_t n);
  void Commit(const char* end) { size_ = static_cast<size_t>(end - data_); }
  void Append(std::string_view text);
  // Gives back the room past the text when it is more than a thirty-second of it.
  void Fit();
  // Hands the bytes over, to be freed by the XML layer (a document that takes them); the
  // buffer is empty afterwards.
  char* Release();

 private:
  char* data_ = nullptr;
  size_t size_ = 0, capacity_ = 0;
};

// Parses a text handed over. utf8: the text is UTF-8 already (an ASCII text is), parsed where it
// stands as the document's buffer; else it is GBK, converted as ParseXml(const AnsiString&) does.
XmlNode ParseXml(XmlBuffer&& text, bool utf8);
