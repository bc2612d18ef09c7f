// The XML reader's way back out: printing a tree to a C runtime stream, writing it into a string, and cloning
// nodes with their subtrees.
#include "guest/engine/xml/xml_output.h"

#include <initializer_list>
#include <string>

#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_query.h"
#include "guest/engine/xml/xml_string.h"
#include "runtime/console/crt_format/format.h"

namespace guest::xml {

namespace {

// Turns a tree of guest-memory XML nodes into text on a C runtime stream, into text in a guest
// string, or into a copied tree. Entry templates unpack the guest argument registers and call
// Print, WriteTo or Clone, which switch on the node's class. Children and attributes are printed
// and written through their own virtual slots, and cloned children through theirs, so recursion
// passes through the virtual tables rather than straight back into these functions. Nodes are
// guest addresses and 0 ends a list. Text and attributes pass through Xml_EncodeText first, while
// comment, section and unknown values go out unencoded.
uint32_t Word(const uint8_t* base, uint32_t at) { return vela::Load32(base, at); }

// fprintf(file, format, arguments...): the arguments go into the 8-byte slots of a variadic list on the guest
// stack, as the runtime's printf engine reads them.
void Fprintf(vela::PPCContext& ctx, uint8_t* base, uint32_t file, uint32_t format,
             std::initializer_list<uint32_t> arguments = {}) {
  // Room for four 8-byte slots, so a caller may pass at most four arguments.
  StackFrame<0x50> frame(ctx, base, 8 * 4);
  uint32_t slot = frame.Local(0);
  for (const uint32_t a : arguments) {
    // A slot is one big-endian 64-bit value: the high word is zero and the argument sits in the
    // low word at +4. With {name, value}, name lands at offset 4 and value at offset 12.
    vela::Store32(base, slot, 0);
    vela::Store32(base, slot + 4, a);
    slot += 8;
  }
  // GA is applied to the format here, so callers pass the image constant itself; the arguments are
  // guest addresses already and go in unchanged.
  console::WriteToFile(file, console::FormatGuest(base, GA(format), frame.Local(0)));
}

// Sends the text without format processing, up to its terminating zero. Like a format, `text` is
// an image constant that still needs GA.
void Fputs(uint8_t* base, uint32_t file, uint32_t text) {
  console::WriteToFile(file, vela::LoadCString(base, GA(text)));
}

// A depth of zero or below writes nothing.
void Indent(vela::PPCContext& ctx, uint8_t* base, uint32_t file, int32_t depth) {
  for (int32_t i = 0; i < depth; ++i) Fprintf(ctx, base, file, kIndentText);
}

// A temporary XmlString on the guest stack, freed when it goes.
class TempString {
 public:
  TempString(Caller& call, vela::PPCContext& ctx, uint8_t* base)
      : call_(call), base_(base), frame_(ctx, base, kStringSize) {
    // The record is zeroed before any string call sees it, so an append, or the free in the
    // destructor, starts from an empty string and not from old stack contents.
    vela::GuestFill(base, frame_.Local(0), 0, kStringSize);
  }
  // The body runs before the members are destroyed, so the frame holding the record is still in
  // place while the string is freed.
  ~TempString() { StringFree(call_, base_, address()); }
  // A copy would free the same string text a second time.
  TempString(const TempString&) = delete;
  TempString& operator=(const TempString&) = delete;
  uint32_t address() const { return frame_.Local(0); }
  // Looked up from the record at each call, so take it after the last append and don't keep it
  // across further ones.
  uint32_t text() const { return StringText(base_, address()); }

 private:
  Caller& call_;
  uint8_t* base_;
  StackFrame<0x50> frame_;
};

// Each entry holds the entity's text address, then its length. Xml_EncodeText uses index 0 for
// '&', 1 for '<', 2 for '>', 3 for the double quote and 4 for the single quote.
// Xml_DecodeReference walks the same table, so the entry order matters to the encoder and the
// contents to both.
void AppendEntity(Caller& call, uint8_t* base, uint32_t output, uint32_t index) {
  const uint32_t entry = GA(kEntityTable) + kEntitySize * index;
  XmlString_AppendN(call, base, output, Word(base, entry), Word(base, entry + 4));
}

// For image constants only, as it applies GA; texts held by nodes are appended through the
// XmlString calls directly.
void AppendText(Caller& call, uint8_t* base, uint32_t output, uint32_t text) {
  XmlString_Append(call, base, output, GA(text));
}

// Position 0 is a hit too, and only a negative result means the quote is absent.
bool HoldsDoubleQuote(const uint8_t* base, uint32_t value) { return XmlString_FindChar(base, value, '"', 0) >= 0; }

// The two flags give the two layouts: a document puts a line break after each child, an element
// puts one before each child that is not text. The next link is read after the child has printed,
// so a child must stay linked while it prints.
void PrintChildren(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t file, int32_t depth,
                   bool break_before_markup, bool break_after_each) {
  for (uint32_t c = Word(base, node + kFirstChild); c != 0; c = Word(base, c + kNext)) {
    // Text gets no break of its own, since the added characters would become part of the element's
    // content when read back.
    if (break_before_markup && Word(base, c + kKind) != kKindText) Fprintf(ctx, base, file, kLineBreakText);
    call.Virtual(c, kSlotPrint, {file, uint32_t(depth)});
    if (break_after_each) Fprintf(ctx, base, file, kLineBreakText);
  }
}

// Picks one of three shapes: no children gives an empty element, a lone text child stays on the
// line of its tags, and anything else puts the end tag on its own line.
void PrintElement(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t file,
                  int32_t depth) {
  // Fetched once and used again for the end tag, so printing the children must not change this
  // element's value.
  const uint32_t name = StringText(base, element + kValue);
  Indent(ctx, base, file, depth);
  Fprintf(ctx, base, file, kElementStartFormat, {name});
  for (uint32_t a = AttributeSetFirst(base, element + kAttributeSet); a != 0; a = XmlAttribute_Next(base, a)) {
    Fprintf(ctx, base, file, kAttributeSeparator);
    call.Virtual(a, kSlotPrint, {file, uint32_t(depth)});
  }
  const uint32_t first = Word(base, element + kFirstChild);
  if (first == 0) {
    Fprintf(ctx, base, file, kEmptyElementCloser);
    return;
  }
  Fprintf(ctx, base, file, kTagCloser);
  // First equal to last means exactly one child. An indented end tag here would add white space to
  // the text.
  if (first == Word(base, element + kLastChild) && Word(base, first + kKind) == kKindText) {
    call.Virtual(first, kSlotPrint, {file, uint32_t(depth + 1)});
    Fprintf(ctx, base, file, kEndTagFormat, {name});
    return;
  }
  // Children go one level deeper, while the end tag returns to the element's own level: at depth 1
  // they get depth 2 and the end tag gets one indent.
  PrintChildren(call, ctx, base, element, file, depth + 1, true, false);
  Fprintf(ctx, base, file, kLineBreakText);
  Indent(ctx, base, file, depth);
  Fprintf(ctx, base, file, kEndTagFormat, {name});
}

// Both parts are encoded into temporaries that must outlive the Fprintf call, because the argument
// slots hold only the addresses of their texts.
void PrintAttribute(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t attribute, uint32_t file) {
  TempString name(call, ctx, base);
  Xml_EncodeText(call, ctx, base, attribute + kAttrName, name.address(), false, 0);
  TempString value(call, ctx, base);
  Xml_EncodeText(call, ctx, base, attribute + kAttrValue, value.address(), false, 0);
  // The test looks at the value before encoding. In the encoded copy each double quote is already
  // an entity, so a search there would find none.
  const uint32_t format =
      HoldsDoubleQuote(base, attribute + kAttrValue) ? kAttributeFormatQuoted : kAttributeFormatPlain;
  Fprintf(ctx, base, file, format, {name.text(), value.text()});
}

struct DeclarationField {
  // `offset` locates the string in the node, `format` serves Print and `prefix` serves WriteTo.
  uint32_t offset, format, prefix;
};
// The array order is the order in which the fields are written. XmlDeclaration_CopyInto walks it
// as well, so a field added here is also cloned.
constexpr DeclarationField kDeclarationFields[] = {
    {kVersion, kVersionFormat, kVersionPrefix},
    {kEncoding, kEncodingFormat, kEncodingPrefix},
    {kStandalone, kStandaloneFormat, kStandalonePrefix},
};

// The opener, format and closer of the markup nodes whose value is written as it stands.
struct Markup {
  // Print uses `format`, with the value as its argument; WriteTo uses `opener` and `closer` around
  // the value.
  uint32_t format, opener, closer;
  bool indent_with_fputs;
};
// The default arm serves XmlUnknown. Other classes would land there too, so call this only for
// comment, section and unknown nodes.
Markup MarkupOf(OutputClass which) {
  switch (which) {
    case OutputClass::XmlComment:
      return {kCommentFormat, kCommentOpener, kCommentCloser, true};
    case OutputClass::XmlSection:
      return {kSectionFormat, kSectionOpener, kSectionCloser, true};
    default: return {kUnknownFormat, kTextEndMarker, kTagCloser, false};
  }
}

// The class is a template argument because the guest passes only the object, file and depth in r3
// to r5; each virtual table names the instance for its class. Depth is read as signed.
template <OutputClass W>
PPC_FUNC(PrintEntry) {
  Caller call(ctx, base, kReaderSelf);
  Print(call, ctx, base, W, ctx.r3.u32, ctx.r4.u32, ctx.r5.s32);
}

// Takes the object in r3 and the output string in r4, with the class fixed by the instance as for
// PrintEntry.
template <OutputClass W>
PPC_FUNC(WriteToEntry) {
  Caller call(ctx, base, kReaderSelf);
  WriteTo(call, ctx, base, W, ctx.r3.u32, ctx.r4.u32);
}

template <CloneClass W>
PPC_FUNC(CloneEntry) {
  Caller call(ctx, base, kReaderSelf);
  // The full 64-bit register is set, leaving the upper half zero; a failed allocation reaches the
  // guest as 0.
  ctx.r3.u64 = Clone(call, ctx, base, W, ctx.r3.u32);
}

// Clones every child of `source` through its own slot 5 and links the copies under `target`; a child whose
// clone could not be made is left out.
void CloneChildren(Caller& call, uint8_t* base, uint32_t source, uint32_t target) {
  for (uint32_t c = Word(base, source + kFirstChild); c != 0; c = Word(base, c + kNext)) {
    const uint32_t copy = call.Virtual(c, kSlotClone);
    // Copies are appended in the order of the source list, so siblings keep their order.
    if (copy != 0) XmlNode_AppendChild(base, target, copy);
  }
}

}  // namespace

// Appends without clearing `output`. The source's address and length are read once at the start,
// so `source` and `output` must be different strings.
void Xml_EncodeText(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t output, bool raw,
                    int32_t indent) {
  const uint32_t length = StringLength(base, source);
  const uint32_t text = StringText(base, source);
  const auto at = [&](uint32_t i) { return vela::Load8(base, text + i); };
  uint32_t i = 0;
  while (i < length) {
    const uint8_t c = at(i);
    // The `length > 2` test keeps the unsigned `length - 2` from wrapping: a length of 1 would
    // give 4294967295 and allow reads past the text. Only the "&#x" form qualifies, so the '&' of
    // a decimal reference such as "&#65;" is encoded.
    if (c == '&' && length > 2 && i < length - 2 && at(i + 1) == '#' && at(i + 2) == 'x') {
      // A hexadecimal character reference passes as it stands, up to its ';', which is then taken as the next
      // byte (the copy moves on at least past the '&').
      while (at(i) != ';' && i < length - 1) {
        // For "&#x41;" this copies five bytes and leaves i on the ';', which the next round
        // appends as a plain character. Without a ';' the copy stops at the last byte, and that
        // byte then goes through the usual tests.
        XmlString_AppendN(call, base, output, text + i, 1);
        ++i;
      }
      continue;
    }
    // In raw mode '&' and both quotes match none of these arms and fall through to the plain
    // append, whereas '<' and '>' are replaced in both modes.
    if (!raw && c == '&') {
      AppendEntity(call, base, output, 0);
    } else if (c == '<') {
      AppendEntity(call, base, output, 1);
    } else if (c == '>') {
      AppendEntity(call, base, output, 2);
    } else if (raw && c == '\t') {
      XmlString_AppendChar(call, ctx, base, output, '\t');
    } else if (raw && c == '\n') {
      XmlString_AppendChar(call, ctx, base, output, '\n');
      for (int32_t t = 0; t < indent; ++t) XmlString_AppendChar(call, ctx, base, output, '\t');
    } else if (!raw && c == '"') {
      AppendEntity(call, base, output, 3);
    } else if (!raw && c == '\'') {
      AppendEntity(call, base, output, 4);
    } else if (c >= 32) {
      // Bytes from 128 up pass unchanged, so multi-byte UTF-8 sequences stay whole.
      XmlString_AppendChar(call, ctx, base, output, c);
    } else {
      // The remaining control bytes become numeric references. That covers the carriage return in
      // both modes, and tab and line feed when not raw.
      StackFrame<0x50> frame(ctx, base, 32);
      const uint32_t buffer = frame.Local(0);
      // Starts the buffer as an empty text, so its length is defined before the formatter runs.
      vela::Store8(base, buffer, 0);
      call(addr::FormatString, {buffer, GA(kNumericReferenceFormat), c});
      XmlString_AppendN(call, base, output, buffer, TextLength(base, buffer));
    }
    ++i;
  }
}

void Xml_WriteEncoded(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t output) {
  TempString encoded(call, ctx, base);
  Xml_EncodeText(call, ctx, base, source, encoded.address(), false, 0);
  XmlString_AppendString(call, base, output, encoded.address());
}

// Attribute, text and declaration nodes ignore the depth. A document writes nothing of its own and
// hands its depth on unchanged, so its children start at the caller's level.
void Print(Caller& call, vela::PPCContext& ctx, uint8_t* base, OutputClass which, uint32_t object, uint32_t file,
           int32_t depth) {
  switch (which) {
    case OutputClass::XmlDocument:
      PrintChildren(call, ctx, base, object, file, depth, false, true);
      return;
    case OutputClass::XmlElement:
      PrintElement(call, ctx, base, object, file, depth);
      return;
    case OutputClass::XmlAttribute:
      PrintAttribute(call, ctx, base, object, file);
      return;
    case OutputClass::XmlText: {
      TempString encoded(call, ctx, base);
      Xml_EncodeText(call, ctx, base, object + kValue, encoded.address(), false, 0);
      // The text is passed as an argument and never as the format, so a percent sign in it is
      // printed and not interpreted.
      Fprintf(ctx, base, file, kTextFormat, {encoded.text()});
      return;
    }
    case OutputClass::XmlComment:
    case OutputClass::XmlSection:
    case OutputClass::XmlUnknown: {
      const Markup m = MarkupOf(which);
      for (int32_t i = 0; i < depth; ++i) {
        if (m.indent_with_fputs) Fputs(base, file, kIndentText);
        else Fprintf(ctx, base, file, kIndentText);
      }
      Fprintf(ctx, base, file, m.format, {StringText(base, object + kValue)});
      return;
    }
    case OutputClass::XmlDeclaration:
      Fprintf(ctx, base, file, kDeclarationStart);
      for (const DeclarationField& f : kDeclarationFields) {
        // An empty field is left out together with its label. The values go out unencoded here,
        // whereas WriteTo encodes them.
        if (StringLength(base, object + f.offset) != 0) {
          Fprintf(ctx, base, file, f.format, {StringText(base, object + f.offset)});
        }
      }
      Fprintf(ctx, base, file, kDeclarationEnd);
      return;
  }
}

// Writes a compact form: no indents or line breaks are added between nodes, so line feeds in the
// result come from the nodes' own contents or the fixed texts.
void WriteTo(Caller& call, vela::PPCContext& ctx, uint8_t* base, OutputClass which, uint32_t object,
             uint32_t output) {
  switch (which) {
    case OutputClass::XmlDocument:
      for (uint32_t c = Word(base, object + kFirstChild); c != 0; c = Word(base, c + kNext)) {
        call.Virtual(c, kSlotWriteTo, {output});
        // Stops after the first element, so with declaration, comment, element, comment only the
        // first three are written. Print has no such stop and prints each child.
        if (Word(base, c + kKind) == kKindElement) break;
      }
      return;
    case OutputClass::XmlElement:
      AppendText(call, base, output, kTextEndMarker);
      XmlString_AppendString(call, base, output, object + kValue);
      for (uint32_t a = AttributeSetFirst(base, object + kAttributeSet); a != 0; a = XmlAttribute_Next(base, a)) {
        AppendText(call, base, output, kAttributeSeparator);
        call.Virtual(a, kSlotWriteTo, {output});
      }
      if (Word(base, object + kFirstChild) == 0) {
        AppendText(call, base, output, kEmptyElementCloser);
        return;
      }
      AppendText(call, base, output, kTagCloser);
      for (uint32_t c = Word(base, object + kFirstChild); c != 0; c = Word(base, c + kNext)) {
        call.Virtual(c, kSlotWriteTo, {output});
      }
      AppendText(call, base, output, kEndTagOpener);
      XmlString_AppendString(call, base, output, object + kValue);
      AppendText(call, base, output, kTagCloser);
      return;
    case OutputClass::XmlAttribute: {
      // As in PrintAttribute, the unencoded value decides: a double quote inside it selects single
      // quotes around it. The same text both opens and closes the value.
      const uint32_t quote =
          HoldsDoubleQuote(base, object + kAttrValue) ? kSingleQuoteCloser : kDoubleQuoteCloser;
      Xml_WriteEncoded(call, ctx, base, object + kAttrName, output);
      AppendText(call, base, output, kAttributeEquals);
      AppendText(call, base, output, quote);
      Xml_WriteEncoded(call, ctx, base, object + kAttrValue, output);
      AppendText(call, base, output, quote);
      return;
    }
    case OutputClass::XmlText:
      Xml_WriteEncoded(call, ctx, base, object + kValue, output);
      return;
    case OutputClass::XmlComment:
    case OutputClass::XmlSection:
    case OutputClass::XmlUnknown: {
      const Markup m = MarkupOf(which);
      AppendText(call, base, output, m.opener);
      XmlString_AppendString(call, base, output, object + kValue);
      AppendText(call, base, output, m.closer);
      return;
    }
    case OutputClass::XmlDeclaration:
      AppendText(call, base, output, kDeclarationStart);
      for (const DeclarationField& f : kDeclarationFields) {
        // Skipping the whole round keeps the prefix and the field end paired, so an empty field
        // leaves no trace.
        if (StringLength(base, object + f.offset) == 0) continue;
        AppendText(call, base, output, f.prefix);
        Xml_WriteEncoded(call, ctx, base, object + f.offset, output);
        AppendText(call, base, output, kFieldEnd);
      }
      AppendText(call, base, output, kDeclarationEnd);
      return;
  }
}

// Copies no links, so the target's parent, siblings and children stay as they were. The user data
// word is copied as a plain value; if it is an address, both nodes then refer to the same thing.
void XmlNode_CopyBase(Caller& call, uint8_t* base, uint32_t source, uint32_t target) {
  XmlString_Assign(call, base, target + kValue, StringText(base, source + kValue));
  vela::Store32(base, target + kUserData, Word(base, source + kUserData));
}

// The target must already be constructed, because assigning works on existing string records.
void XmlDeclaration_CopyInto(Caller& call, uint8_t* base, uint32_t source, uint32_t target) {
  XmlNode_CopyBase(call, base, source, target);
  for (const DeclarationField& f : kDeclarationFields) {
    XmlString_AssignString(call, base, target + f.offset, source + f.offset);
  }
}

void XmlElement_CopyInto(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t target) {
  XmlNode_CopyBase(call, base, source, target);
  for (uint32_t a = AttributeSetFirst(base, source + kAttributeSet); a != 0; a = XmlAttribute_Next(base, a)) {
    // Attributes are set by name and value text instead of being relinked, since the source's
    // records belong to its own list.
    XmlElement_SetAttribute(call, ctx, base, target, StringText(base, a + kAttrName), StringText(base, a + kAttrValue));
  }
  CloneChildren(call, base, source, target);
}

// Of the error state only the flag and the text are copied; the target's error id, row and column
// are left alone.
void XmlDocument_CopyInto(Caller& call, uint8_t* base, uint32_t source, uint32_t target) {
  XmlNode_CopyBase(call, base, source, target);
  vela::Store8(base, target + kErrorFlag, vela::Load8(base, source + kErrorFlag));
  XmlString_Assign(call, base, target + kErrorText, StringText(base, source + kErrorText));
  CloneChildren(call, base, source, target);
}

uint32_t Clone(Caller& call, vela::PPCContext& ctx, uint8_t* base, CloneClass which, uint32_t source) {
  struct Member {
    uint32_t class_index, kind, vtable;
  };
  // Indexed by the number of CloneClass, so the rows must follow the enum's order. `kind` and
  // `vtable` are read only for comment, section and unknown nodes.
  static constexpr Member kMembers[] = {
      {kClassDocument, kKindDocument, kVtDocument},       {kClassElement, kKindElement, kVtElement},
      {kClassDeclaration, kKindDeclaration, kVtDeclaration}, {kClassComment, kKindComment, kVtComment},
      {kClassSection, kKindSection, kVtSection},          {kClassText, kKindText, kVtText},
      {kClassUnknown, kKindUnknown, kVtUnknown},
  };
  const Member& m = kMembers[static_cast<int>(which)];
  const uint32_t node = AllocObject(call, base, m.class_index);
  // Leaves before a constructor could write to address 0.
  if (node == 0) return 0;
  switch (which) {
    case CloneClass::XmlDocument:
      XmlDocument_Construct(call, base, node);
      XmlDocument_CopyInto(call, base, source, node);
      break;
    case CloneClass::XmlElement:
      // Each class is constructed before its copy step runs, since that step assigns to strings
      // and appends children that need a valid node.
      XmlElement_Construct(call, base, node, StringText(base, source + kValue));
      XmlElement_CopyInto(call, ctx, base, source, node);
      break;
    case CloneClass::XmlDeclaration:
      XmlDeclaration_Construct(base, node);
      XmlDeclaration_CopyInto(call, base, source, node);
      break;
    case CloneClass::XmlText:
      // Built with an empty text; the copy step then supplies the value.
      XmlText_Construct(call, base, node, GA(kEmptyString));
      XmlNode_CopyInto(call, base, source, node);
      break;
    case CloneClass::XmlComment:
    case CloneClass::XmlSection:
    case CloneClass::XmlUnknown:
      MarkupConstruct(base, node, m.kind, m.vtable);
      XmlNode_CopyInto(call, base, source, node);
      break;
  }
  return node;
}

vela::PPCFunc* PrintRoutine(OutputClass which) {
  // The entries must stand in the numeric order of OutputClass, because the enum value is the
  // index; a misplaced one would make a class print as another. WriteToRoutine relies on the same
  // order.
  static vela::PPCFunc* const kRoutines[] = {
      &PrintEntry<OutputClass::XmlDocument>,  &PrintEntry<OutputClass::XmlElement>,
      &PrintEntry<OutputClass::XmlAttribute>, &PrintEntry<OutputClass::XmlText>,
      &PrintEntry<OutputClass::XmlComment>,   &PrintEntry<OutputClass::XmlSection>,
      &PrintEntry<OutputClass::XmlUnknown>,   &PrintEntry<OutputClass::XmlDeclaration>,
  };
  return kRoutines[static_cast<int>(which)];
}

vela::PPCFunc* WriteToRoutine(OutputClass which) {
  static vela::PPCFunc* const kRoutines[] = {
      &WriteToEntry<OutputClass::XmlDocument>,  &WriteToEntry<OutputClass::XmlElement>,
      &WriteToEntry<OutputClass::XmlAttribute>, &WriteToEntry<OutputClass::XmlText>,
      &WriteToEntry<OutputClass::XmlComment>,   &WriteToEntry<OutputClass::XmlSection>,
      &WriteToEntry<OutputClass::XmlUnknown>,   &WriteToEntry<OutputClass::XmlDeclaration>,
  };
  return kRoutines[static_cast<int>(which)];
}

vela::PPCFunc* CloneRoutine(CloneClass which) {
  // Follows the order of CloneClass, which differs from the tables above. It has no attribute
  // entry: attributes are copied by XmlElement_CopyInto with their element.
  static vela::PPCFunc* const kRoutines[] = {
      &CloneEntry<CloneClass::XmlDocument>,    &CloneEntry<CloneClass::XmlElement>,
      &CloneEntry<CloneClass::XmlDeclaration>, &CloneEntry<CloneClass::XmlComment>,
      &CloneEntry<CloneClass::XmlSection>,     &CloneEntry<CloneClass::XmlText>,
      &CloneEntry<CloneClass::XmlUnknown>,
  };
  return kRoutines[static_cast<int>(which)];
}

}  // namespace guest::xml
