// Parsing a document text into the XML reader's tree.
#include "guest/engine/xml/xml_document.h"

#include "guest/core/stack_frame.h"
#include "guest/engine/xml/xml_output.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"

namespace guest::xml {

namespace {


// Text positions are guest addresses. 0 is what a failed scan or parse hands back, and a zero byte
// ends the text, so one test covers both. The 0 test comes first so that address 0 is not read.
bool Ends(const uint8_t* base, uint32_t p) { return p == 0 || ByteAt(base, p) == 0; }

// Without a document there is nowhere to record an error, so the call does nothing. Position 0
// means the place is unknown; the parse state is then withheld as well, since there is nothing to
// advance it to.
void Error(Caller& call, uint8_t* base, uint32_t document, uint32_t id, uint32_t p, uint32_t state,
           uint32_t encoding) {
  if (document == 0) return;
  XmlDocument_SetError(call, base, document, id, p, p != 0 ? state : 0, encoding);
}

// Advances the state to the position and copies its row and column into the record.
void Stamp(uint8_t* base, uint32_t object, uint32_t p, uint32_t state, uint32_t encoding) {
  // With no parse state nothing tracks the location, and the object keeps the row and column it
  // had.
  if (state == 0) return;
  // Advancing has to come first, because the copies below take whatever row and column the state
  // holds at that moment.
  XmlParseState_Advance(base, state, p, encoding);
  vela::Store32(base, object + kRow, vela::Load32(base, state + kStateRow));
  vela::Store32(base, object + kColumn, vela::Load32(base, state + kStateColumn));
}

// The class comes from the node's table, so the node must be constructed before this call. The
// result is the position after what was read, or 0 on failure; attributes and text objects go
// through here too.
uint32_t NodeParse(Caller& call, uint32_t node, uint32_t p, uint32_t state, uint32_t encoding) {
  return call.Virtual(node, kSlotParse, {p, state, encoding});
}

// Counts the ancestors, not the node itself. The walk stops as soon as the count passes the limit,
// so the result is at most kMaxElementDepth + 1, which is enough for the caller's "greater than"
// test and bounds the climb.
uint32_t ElementDepth(const uint8_t* base, uint32_t node) {
  uint32_t depth = 0;
  for (uint32_t n = vela::Load32(base, node + kParent); n != 0 && depth <= kMaxElementDepth;
       n = vela::Load32(base, n + kParent))
    ++depth;
  return depth;
}

// Reads top-level nodes one after another and hangs them under the document. The result is the
// position where reading stopped, or 0 for a text that is empty or all space.
uint32_t DocumentParse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t doc, uint32_t text,
                       uint32_t previous, uint32_t encoding) {
  XmlDocument_ClearError(call, base, doc);
  if (Ends(base, text)) {
    Error(call, base, doc, 14, 0, 0, 0);
    return 0;
  }
  StackFrame<0x50> frame(ctx, base, kStateSize);
  // The parse state lives in this guest stack frame and is gone when the function returns. Nodes
  // therefore copy their row and column out of it in Stamp and must not keep its address.
  const uint32_t state = frame.Local(0);
  // With a state from an outer parse, counting continues from that row and column; otherwise it
  // starts at 0, 0.
  const uint32_t row = previous != 0 ? vela::Load32(base, previous + kStateRow) : 0;
  const uint32_t column = previous != 0 ? vela::Load32(base, previous + kStateColumn) : 0;
  vela::Store32(base, state + kStateRow, row);
  vela::Store32(base, state + kStateColumn, column);
  // The row and column set above belong to the start of the text, so the state's position has to
  // start there too.
  vela::Store32(base, state + kStateStamp, text);
  vela::Store32(base, state + kStateTabSize, vela::Load32(base, doc + kTabSize));
  vela::Store32(base, doc + kRow, row);
  vela::Store32(base, doc + kColumn, column);
  // EF BB BF is the UTF-8 byte order mark. It decides the encoding only when the caller left it at
  // 0. The bytes are tested in order, so a shorter text is not read past its zero byte.
  if (encoding == 0 && ByteAt(base, text) == 0xEF && ByteAt(base, text + 1) == 0xBB && ByteAt(base, text + 2) == 0xBF)
    encoding = kEncodingUtf8;
  uint32_t p = Xml_SkipSpace(base, text, encoding);
  if (p == 0) {
    Error(call, base, doc, 14, 0, 0, 0);
    return 0;
  }
  while (!Ends(base, p)) {
    const uint32_t node = XmlNode_CreateForMarkup(call, base, doc, p, encoding);
    // Top-level content that does not begin with '<' yields no node and no error, and its position
    // is returned rather than 0: for "<a/>x" that is the address of x. A failed allocation also
    // ends here, with error 3 already recorded.
    if (node == 0) return p;
    p = NodeParse(call, node, p, state, encoding);
    // The node is appended even when its parse gave 0, so a partly read node still gets an owner.
    // Parsing before appending works because XmlNode_CreateForMarkup has already set the parent
    // link.
    XmlNode_AppendChild(base, doc, node);
    // The declaration itself is read with encoding 0; its answer applies to the nodes after it. No
    // encoding name, or one that starts with either UTF-8 name, selects UTF-8, and any other name
    // selects the legacy encoding. An encoding that is already decided is not overruled.
    if (encoding == 0 && vela::Load32(base, node + kKind) == kKindDeclaration) {
      const uint32_t enc = node + kEncoding;
      const bool utf8 = StringLength(base, enc) == 0 ||
                        Xml_MatchPrefix(base, StringText(base, enc), GA(kUtf8Name1), true) ||
                        Xml_MatchPrefix(base, StringText(base, enc), GA(kUtf8Name2), true);
      encoding = utf8 ? kEncodingUtf8 : kEncodingLegacy;
    }
    p = Xml_SkipSpace(base, p, encoding);
  }
  return p;
}

// Reads the opening tag, its attributes, the content and the end tag, and returns the position
// after the element or 0. Nested elements come back here through XmlElement_ReadContent and
// NodeParse, so the parent link must be set before the call.
uint32_t XmlElement_Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t el, uint32_t p, uint32_t state,
                          uint32_t encoding) {
  p = Xml_SkipSpace(base, p, encoding);
  const uint32_t doc = XmlNode_FindDocument(base, el);
  if (Ends(base, p)) {
    Error(call, base, doc, 4, 0, 0, 0);
    return 0;
  }
  Stamp(base, el, p, state, encoding);
  // Each nesting level is another round of recursion, so the depth limit bounds stack use. An
  // element with exactly kMaxElementDepth ancestors is still accepted; one more gives error 4.
  if (ByteAt(base, p) != '<' || ElementDepth(base, el) > kMaxElementDepth) {
    Error(call, base, doc, 4, p, state, encoding);
    return 0;
  }
  const uint32_t name_start = Xml_SkipSpace(base, p + 1, encoding);
  p = Xml_ScanName(call, ctx, base, name_start, el + kValue, encoding);
  if (Ends(base, p)) {
    Error(call, base, doc, 5, name_start, state, encoding);
    return 0;
  }
  StackFrame<0x50> frame(ctx, base, kStringSize);
  const uint32_t end_tag = frame.Local(0);
  // Frame memory holds old bytes, and the appends below work on an existing string, so it has to
  // start out zeroed.
  vela::GuestFill(base, end_tag, 0, kStringSize);
  // The expected end tag is built once from the name just read, so that a single prefix match can
  // check it after the content: an element named item expects </item>.
  XmlString_Append(call, base, end_tag, GA(kEndTagOpener));
  XmlString_AppendString(call, base, end_tag, el + kValue);
  XmlString_Append(call, base, end_tag, GA(kTagCloser));
  // The end tag string owns storage from here on, so every return below has to pass through this
  // helper.
  const auto finish = [&](uint32_t result) {
    StringFree(call, base, end_tag);
    return result;
  };
  const uint32_t doc_for_attr = doc;
  for (;;) {
    // The skip below can run into the end of the text, so the error is reported at the last
    // position known to lie inside it.
    const uint32_t remembered = p;
    p = Xml_SkipSpace(base, p, encoding);
    if (Ends(base, p)) {
      Error(call, base, doc, 7, remembered, state, encoding);
      return finish(0);
    }
    const uint8_t b = ByteAt(base, p);
    if (b == '>') {
      // The content reader stops on the end tag without consuming it. The name is compared here,
      // and the tag's length is added to step over it, 7 bytes for </item>.
      p = XmlElement_ReadContent(call, ctx, base, el, p + 1, state, encoding);
      if (Ends(base, p)) return finish(0);
      if (Xml_MatchPrefix(base, p, StringText(base, end_tag), false)) return finish(p + StringLength(base, end_tag));
      Error(call, base, doc, 9, p, state, encoding);
      return finish(0);
    }
    if (b == '/') {
      // The '>' must follow the slash directly; "/ >" gives error 8, placed at the byte after the
      // slash.
      if (ByteAt(base, p + 1) == '>') return finish(p + 2);
      Error(call, base, doc, 8, p + 1, state, encoding);
      return finish(0);
    }
    // Any other byte is taken as the start of an attribute. The new object belongs to this
    // function until XmlAttributeSet_Add, so the exits before that have to delete it.
    const uint32_t attr = AllocObject(call, base, kClassAttribute);
    if (attr == 0) {
      Error(call, base, doc, 3, remembered, state, encoding);
      return finish(0);
    }
    AttributeBlank(base, attr);
    // AttributeParse takes its document from this field to report errors, so it must be stored
    // before the parse.
    vela::Store32(base, attr + kAttrDocument, doc_for_attr);
    // The result is kept apart from p so that the error below can still point at the start of the
    // attribute.
    const uint32_t after = NodeParse(call, attr, p, state, encoding);
    if (Ends(base, after)) {
      Error(call, base, doc, 4, p, state, encoding);
      Delete(call, base, attr);
      return finish(0);
    }
    const uint32_t set = el + kAttributeSet;
    // On a repeated name the earlier attribute takes the later value, the new object is deleted,
    // and the element's parse ends with 0. For <a x="1" x="2"> the element holds one x with the
    // value 2, and nothing after it is read. The value must be assigned before the delete, since
    // its text belongs to the deleted object.
    const uint32_t old = XmlAttributeSet_Find(call, ctx, base, set, StringText(base, attr + kAttrName));
    if (old != 0) {
      XmlString_Assign(call, base, old + kAttrValue, StringText(base, attr + kAttrValue));
      Delete(call, base, attr);
      return finish(0);
    }
    XmlAttributeSet_Add(base, set, attr);
    p = after;
  }
}

// Reads name, '=' and value, with space allowed around the '='. It serves both the attributes of
// elements and the temporary one in DeclarationParse.
uint32_t AttributeParse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t attr, uint32_t p,
                        uint32_t state, uint32_t encoding) {
  const uint32_t doc = vela::Load32(base, attr + kAttrDocument);
  p = Xml_SkipSpace(base, p, encoding);
  if (Ends(base, p)) return 0;
  Stamp(base, attr, p, state, encoding);
  const uint32_t name_start = p;
  p = Xml_ScanName(call, ctx, base, p, attr + kAttrName, encoding);
  if (Ends(base, p)) {
    Error(call, base, doc, 7, name_start, state, encoding);
    return 0;
  }
  p = Xml_SkipSpace(base, p, encoding);
  if (Ends(base, p) || ByteAt(base, p) != '=') {
    Error(call, base, doc, 7, p, state, encoding);
    return 0;
  }
  p = Xml_SkipSpace(base, p + 1, encoding);
  if (Ends(base, p)) {
    Error(call, base, doc, 7, p, state, encoding);
    return 0;
  }
  const uint32_t value = attr + kAttrValue;
  if (ByteAt(base, p) == '\'' || ByteAt(base, p) == '"') {
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside, as in a="it's".
    const uint32_t closer = ByteAt(base, p) == '\'' ? kSingleQuoteCloser : kDoubleQuoteCloser;
    return Xml_ScanText(call, ctx, base, p + 1, value, false, GA(closer), false, encoding);
  }
  XmlString_Assign(call, base, value, GA(kEmptyString));
  // An unquoted value ends at space, '/', '>' or the end of the text, and that byte is left for
  // the caller. In <e a=b/c> the value is b, and the element then reports error 8 because '/' is
  // followed by c. An empty value is accepted.
  for (uint8_t b = ByteAt(base, p); b != 0 && !Xml_IsSpace(b) && b != '/' && b != '>'; b = ByteAt(base, p)) {
    XmlString_AppendChar(call, ctx, base, value, b);
    ++p;
  }
  return p;
}

uint32_t TextParse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t p,
                   uint32_t state, uint32_t encoding) {
  XmlString_Assign(call, base, node + kValue, GA(kEmptyString));
  Stamp(base, node, p, state, encoding);
  const uint32_t r = Xml_ScanText(call, ctx, base, p, node + kValue, true, GA(kTextEndMarker), false, encoding);
  // The scan returns the position after the one-byte end marker. Stepping back one leaves the
  // marker for XmlElement_ReadContent, which has to see the '<' to recognise markup. A failed scan
  // must stay 0 and not wrap round to 0xFFFFFFFF.
  return r != 0 ? r - 1 : 0;
}

// Shared by comments and sections, which differ only in opener, closer and error number. What lies
// between the two marks becomes the node's value.
uint32_t MarkedParse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t p,
                     uint32_t state, uint32_t encoding, uint32_t opener, uint32_t closer, uint32_t error_id) {
  const uint32_t doc = XmlNode_FindDocument(base, node);
  XmlString_Assign(call, base, node + kValue, GA(kEmptyString));
  p = Xml_SkipSpace(base, p, encoding);
  Stamp(base, node, p, state, encoding);
  if (!Xml_MatchPrefix(base, p, GA(opener), false)) {
    Error(call, base, doc, error_id, p, state, encoding);
    return 0;
  }
  return Xml_ScanText(call, ctx, base, p + TextLength(base, GA(opener)), node + kValue, false, GA(closer), false,
                      encoding);
}

// Keeps the bytes between '<' and the first '>' as the value: <!DOCTYPE a> gives "!DOCTYPE a". If
// the text ends first, the result is the address of its zero byte, not 0, and the caller's loop
// ends there.
uint32_t UnknownParse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t p,
                      uint32_t state, uint32_t encoding) {
  const uint32_t doc = XmlNode_FindDocument(base, node);
  p = Xml_SkipSpace(base, p, encoding);
  Stamp(base, node, p, state, encoding);
  if (Ends(base, p) || ByteAt(base, p) != '<') {
    Error(call, base, doc, 10, p, state, encoding);
    return 0;
  }
  XmlString_Assign(call, base, node + kValue, GA(kEmptyString));
  for (++p; ByteAt(base, p) != 0 && ByteAt(base, p) != '>'; ++p)
    XmlString_AppendChar(call, ctx, base, node + kValue, ByteAt(base, p));
  return ByteAt(base, p) == '>' ? p + 1 : p;
}

// Picks the known fields out of the declaration and steps over anything else. In <?xml
// version="1.0"?> the version is read as an attribute, the '?' is skipped as an unknown word, and
// the next round finds '>' and returns the position after it.
uint32_t DeclarationParse(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t node, uint32_t p,
                          uint32_t state, uint32_t encoding) {
  p = Xml_SkipSpace(base, p, encoding);
  const uint32_t doc = XmlNode_FindDocument(base, node);
  if (Ends(base, p) || !Xml_MatchPrefix(base, p, GA(kDeclarationOpener), true)) {
    Error(call, base, doc, 13, 0, 0, 0);
    return 0;
  }
  Stamp(base, node, p, state, encoding);
  // Five is the length of <?xml, the opener matched above; the two have to change together.
  p += 5;
  for (uint32_t field : {kVersion, kEncoding, kStandalone})
    XmlString_Assign(call, base, node + field, GA(kEmptyString));
  struct Field {
    uint32_t name;
    uint32_t offset;
  };
  const Field fields[] = {{kVersionName, kVersion}, {kEncodingName, kEncoding}, {kStandaloneName, kStandalone}};
  while (!Ends(base, p)) {
    if (ByteAt(base, p) == '>') return p + 1;
    p = Xml_SkipSpace(base, p, encoding);
    if (p == 0) return 0;
    const Field* hit = nullptr;
    for (const Field& f : fields) {
      if (Xml_MatchPrefix(base, p, GA(f.name), true)) {
        hit = &f;
        break;
      }
    }
    if (hit != nullptr) {
      StackFrame<0x50> frame(ctx, base, kAttributeSize);
      // The temporary attribute sits in the frame and was not allocated, so it is not deleted as
      // an object. Its two strings are freed by hand, after the value has been assigned to the
      // node. If the parse gave 0, the loop condition ends the function with 0.
      const uint32_t temp = frame.Local(0);
      AttributeBlank(base, temp);
      p = AttributeParse(call, ctx, base, temp, p, state, encoding);
      XmlString_Assign(call, base, node + hit->offset, StringText(base, temp + kAttrValue));
      StringFree(call, base, temp + kAttrValue);
      StringFree(call, base, temp + kAttrName);
    } else {
      while (ByteAt(base, p) != 0 && ByteAt(base, p) != '>' && !Xml_IsSpace(ByteAt(base, p))) ++p;
    }
  }
  return 0;
}

// Gives a parser the guest calling convention, so that it can stand in a class table: object,
// position, state and encoding arrive in r3 to r6 and the new position leaves in r3.
template <ParseClass W>
PPC_FUNC(ParseEntry) {
  Caller call(ctx, base, kReaderSelf);
  const uint32_t object = ctx.r3.u32, p = ctx.r4.u32, state = ctx.r5.u32, encoding = ctx.r6.u32;
  ctx.r3.u64 = Parse(call, ctx, base, W, object, p, state, encoding);
}

}  // namespace

// The one switch behind both ParseEntry and XmlDocument_Parse. For a document the state is that of
// an outer parse, or 0; the other classes receive the running state of the current one.
uint32_t Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, ParseClass which, uint32_t object,
               uint32_t p, uint32_t state, uint32_t encoding) {
  switch (which) {
    case ParseClass::XmlDocument:
      return DocumentParse(call, ctx, base, object, p, state, encoding);
    case ParseClass::XmlElement:
      return XmlElement_Parse(call, ctx, base, object, p, state, encoding);
    case ParseClass::XmlAttribute:
      return AttributeParse(call, ctx, base, object, p, state, encoding);
    case ParseClass::XmlText:
      return TextParse(call, ctx, base, object, p, state, encoding);
    case ParseClass::XmlComment:
      return MarkedParse(call, ctx, base, object, p, state, encoding, kCommentOpener, kCommentCloser, 11);
    case ParseClass::XmlSection:
      return MarkedParse(call, ctx, base, object, p, state, encoding, kSectionOpener, kSectionCloser, 12);
    case ParseClass::XmlUnknown:
      return UnknownParse(call, ctx, base, object, p, state, encoding);
    case ParseClass::XmlDeclaration:
      return DeclarationParse(call, ctx, base, object, p, state, encoding);
  }
  return 0;
}

vela::PPCFunc* ParseRoutine(ParseClass which) {
  // Indexed by the numeric value of ParseClass, so the entries must stay in the order of that
  // enum; the compiler does not check this. The document uses its own entry point instead of a
  // ParseEntry instance.
  static vela::PPCFunc* const kRoutines[] = {
      guest::XmlDocument_Parse,            ParseEntry<ParseClass::XmlElement>,     ParseEntry<ParseClass::XmlAttribute>,
      ParseEntry<ParseClass::XmlText>,     ParseEntry<ParseClass::XmlComment>,     ParseEntry<ParseClass::XmlSection>,
      ParseEntry<ParseClass::XmlUnknown>,  ParseEntry<ParseClass::XmlDeclaration>,
  };
  return kRoutines[static_cast<int>(which)];
}

// Lists which routine belongs in which slot of which class table, including the Parse slot that
// NodeParse calls through. It is built on the first call and kept, so the reference stays valid.
// The total is 41 entries: 10 deletes, 8 parsers, 8 classes with two output routines each, and 7
// clones.
const std::vector<ClassRoutine>& ClassRoutines() {
  static const std::vector<ClassRoutine> kRoutines = [] {
    const std::pair<DeleteClass, uint32_t> deletes[] = {
        {DeleteClass::XmlBase, kVtBase},           {DeleteClass::XmlNode, kVtNode},
        {DeleteClass::XmlAttribute, kVtAttribute}, {DeleteClass::XmlElement, kVtElement},
        {DeleteClass::XmlComment, kVtComment},     {DeleteClass::XmlSection, kVtSection},
        {DeleteClass::XmlText, kVtText},           {DeleteClass::XmlDeclaration, kVtDeclaration},
        {DeleteClass::XmlUnknown, kVtUnknown},     {DeleteClass::XmlDocument, kVtDocument},
    };
    const std::pair<ParseClass, uint32_t> parsers[] = {
        {ParseClass::XmlDocument, kVtDocument},   {ParseClass::XmlElement, kVtElement},
        {ParseClass::XmlAttribute, kVtAttribute}, {ParseClass::XmlText, kVtText},
        {ParseClass::XmlComment, kVtComment},     {ParseClass::XmlSection, kVtSection},
        {ParseClass::XmlUnknown, kVtUnknown},     {ParseClass::XmlDeclaration, kVtDeclaration},
    };
    const std::pair<OutputClass, uint32_t> outputs[] = {
        {OutputClass::XmlDocument, kVtDocument},   {OutputClass::XmlElement, kVtElement},
        {OutputClass::XmlAttribute, kVtAttribute}, {OutputClass::XmlText, kVtText},
        {OutputClass::XmlComment, kVtComment},     {OutputClass::XmlSection, kVtSection},
        {OutputClass::XmlUnknown, kVtUnknown},     {OutputClass::XmlDeclaration, kVtDeclaration},
    };
    const std::pair<CloneClass, uint32_t> clones[] = {
        {CloneClass::XmlDocument, kVtDocument},       {CloneClass::XmlElement, kVtElement},
        {CloneClass::XmlDeclaration, kVtDeclaration}, {CloneClass::XmlComment, kVtComment},
        {CloneClass::XmlSection, kVtSection},         {CloneClass::XmlText, kVtText},
        {CloneClass::XmlUnknown, kVtUnknown},
    };
    std::vector<ClassRoutine> out;
    for (const auto& [which, vtable] : deletes) out.push_back({vtable, kSlotDelete, DeleteThisRoutine(which)});
    for (const auto& [which, vtable] : parsers) out.push_back({vtable, kSlotParse, ParseRoutine(which)});
    for (const auto& [which, vtable] : outputs) {
      out.push_back({vtable, kSlotPrint, PrintRoutine(which)});
      out.push_back({vtable, kSlotWriteTo, WriteToRoutine(which)});
    }
    for (const auto& [which, vtable] : clones) out.push_back({vtable, kSlotClone, CloneRoutine(which)});
    return out;
  }();
  return kRoutines;
}

// Looks at the opening bytes to choose the class but consumes nothing, so the caller has to parse
// the node from the same position. The result is 0 when no '<' is found or the allocation fails.
// The caller must append the node, since nothing else refers to it yet.
uint32_t XmlNode_CreateForMarkup(Caller& call, uint8_t* base, uint32_t parent, uint32_t p, uint32_t encoding) {
  p = Xml_SkipSpace(base, p, encoding);
  if (Ends(base, p) || ByteAt(base, p) != '<') return 0;
  const uint32_t doc = XmlNode_FindDocument(base, parent);
  struct Choice {
    uint32_t class_index, kind, vtable;
  };
  // Markup that matches none of the tests below stays an unknown node, so a '<' always leads to
  // some class.
  Choice c{kClassUnknown, kKindUnknown, kVtUnknown};
  if (Xml_MatchPrefix(base, p, GA(kDeclarationOpener), true)) {
    c = {kClassDeclaration, kKindDeclaration, kVtDeclaration};
  } else if (Xml_MatchPrefix(base, p, GA(kCommentOpener), false)) {
    // Comments and sections start with "<!" like other markup declarations, so these tests have to
    // come before the general one.
    c = {kClassComment, kKindComment, kVtComment};
  } else if (Xml_MatchPrefix(base, p, GA(kSectionOpener), false)) {
    c = {kClassSection, kKindSection, kVtSection};
  } else if (Xml_MatchPrefix(base, p, GA(kOtherMarkupOpener), false)) {
    c = {kClassUnknown, kKindUnknown, kVtUnknown};
  } else if (Xml_IsAlpha(ByteAt(base, p + 1), encoding) || ByteAt(base, p + 1) == '_') {
    c = {kClassElement, kKindElement, kVtElement};
  }
  const uint32_t node = AllocObject(call, base, c.class_index);
  if (node == 0) {
    Error(call, base, doc, 3, 0, 0, 0);
    return 0;
  }
  if (c.kind == kKindDeclaration) {
    XmlDeclaration_Construct(base, node);
  } else if (c.kind == kKindElement) {
    XmlElement_Construct(call, base, node, GA(kEmptyString));
  } else {
    MarkupConstruct(base, node, c.kind, c.vtable);
  }
  // This link is one way: the parent does not list the node until XmlNode_AppendChild. The node's
  // own parse already needs it for ElementDepth and for finding the document.
  vela::Store32(base, node + kParent, parent);
  return node;
}

// Reads text and child nodes in turn until an end tag, and returns that tag's position unconsumed.
// Whether the tag belongs to this element is left to XmlElement_Parse.
uint32_t XmlElement_ReadContent(Caller& call, [[maybe_unused]] vela::PPCContext& ctx, uint8_t* base, uint32_t el,
                                uint32_t p, uint32_t state, uint32_t encoding) {
  const uint32_t doc = XmlNode_FindDocument(base, el);
  const uint32_t content_start = p;
  const bool collapse = vela::Load8(base, GA(kCollapseSpaceFlag)) != 0;
  p = Xml_SkipSpace(base, p, encoding);
  while (!Ends(base, p)) {
    if (ByteAt(base, p) != '<') {
      const uint32_t text = AllocObject(call, base, kClassText);
      if (text == 0) {
        Error(call, base, doc, 3, 0, 0, 0);
        return 0;
      }
      XmlText_Construct(call, base, text, GA(kEmptyString));
      // Without collapsing, a text node reads from where it stands; the content start would read the
      // element's first text again for every text after a child.
      const uint32_t from = collapse ? p : (p == Xml_SkipSpace(base, content_start, encoding) ? content_start : p);
      // In <a> hi <b/> yo</a> without collapsing, the first text is read from right after <a>,
      // with its leading space, while the second is read from the y.
      p = NodeParse(call, text, from, state, encoding);
      if (XmlText_IsBlank(base, text)) {
        // A blank text never enters the tree, so it has to be deleted here.
        Delete(call, base, text);
      } else {
        XmlNode_AppendChild(base, el, text);
      }
    } else {
      // An end tag also begins with '<', so it must be caught before XmlNode_CreateForMarkup would
      // make a node of it.
      if (Xml_MatchPrefix(base, p, GA(kEndTagOpener), false)) return p;
      const uint32_t node = XmlNode_CreateForMarkup(call, base, el, p, encoding);
      // The byte at p is known to be '<', so 0 here can only mean a failed allocation, which has
      // already been recorded.
      if (node == 0) return 0;
      p = NodeParse(call, node, p, state, encoding);
      XmlNode_AppendChild(base, el, node);
    }
    p = Xml_SkipSpace(base, p, encoding);
  }
  // A position other than 0 means the text ran out before an end tag, and the caller recognises it
  // with Ends. 0 means that a text or child failed to parse, and error 6 is recorded without a
  // place.
  if (p != 0) return p;
  Error(call, base, doc, 6, 0, 0, 0);
  return 0;
}

}  // namespace guest::xml

namespace guest {

// XmlDocument_Parse(document, text position, parse state or 0, encoding) -> the position after the last node read,
// or 0: the document class's Parse operation, which the game also calls at its own address.
PPC_FUNC(XmlDocument_Parse) {
  // This entry passes its own address to the caller record, where the ParseEntry instances share
  // kReaderSelf; the parsing is the same.
  Caller call(ctx, base, addr::XmlDocument_Parse);
  const uint32_t object = ctx.r3.u32, p = ctx.r4.u32, state = ctx.r5.u32, encoding = ctx.r6.u32;
  ctx.r3.u64 = xml::Parse(call, ctx, base, xml::ParseClass::XmlDocument, object, p, state, encoding);
}

}  // namespace guest
