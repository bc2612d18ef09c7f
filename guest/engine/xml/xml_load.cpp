// Loading an XML file whole through the disk-file layer and parsing it into a document.
#include "guest/core/stack_frame.h"
#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"

namespace guest {

namespace {

constexpr uint32_t kReadMode = 0x8201F1D8u;
constexpr uint32_t kDiskFileRecordBytes = 32;

}  // namespace

PPC_FUNC(XmlDocument_LoadFile) {
  Caller call(ctx, base, addr::XmlDocument_LoadFile);
  StackFrame<0x50> frame(ctx, base, kDiskFileRecordBytes);
  const uint32_t doc = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  const uint32_t encoding = ctx.r5.u32;
  if (name == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  xml::XmlNode_DeleteChildren(call, base, doc);
  vela::Store32(base, doc + xml::kRow, 0xFFFFFFFFu);
  vela::Store32(base, doc + xml::kColumn, 0xFFFFFFFFu);
  xml::XmlString_Assign(call, base, doc + xml::kValue, name);
  const uint32_t record = frame.Local(0);
  if (call(addr::DiskFile_Open, {record, xml::StringText(base, doc + xml::kValue), GA(kReadMode)}) == 0) {
    xml::XmlDocument_SetError(call, base, doc, 2, 0, 0, 0);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t size = call(addr::DiskFile_GetSize, {record});
  // An empty file, or one whose buffer cannot be had (nothing may be read to address 0), loads nothing.
  const uint32_t buffer = size != 0 && size != 0xFFFFFFFFu ? xml::Alloc(call, base, size + 1, xml::kCategoryPlain) : 0;
  if (buffer == 0) {
    call(addr::DiskFile_Close, {record});
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t read = call(addr::DiskFile_Read, {record, buffer, size});
  if (read > size) read = size;
  vela::Store8(base, buffer + read, 0);
  call(addr::DiskFile_Close, {record});
  call.Virtual(doc, xml::kSlotParse, {buffer, 0, encoding});
  xml::Free(call, base, buffer);
  ctx.r3.u64 = vela::Load8(base, doc + xml::kErrorFlag) == 0 ? 1 : 0;
}

PPC_FUNC(XmlDocument_LoadNamedFile) {
  Caller call(ctx, base, addr::XmlDocument_LoadNamedFile);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t doc = ctx.r3.u32;
  const uint32_t encoding = ctx.r4.u32;
  const uint32_t holder = frame.Local(0);
  // The load replaces the document's value, so the name is read from a copy of its own.
  xml::XmlTextCopy_Construct(call, base, holder, doc + xml::kValue);
  const uint32_t copy = vela::Load32(base, holder);
  const uint32_t result = copy != 0 ? call(addr::XmlDocument_LoadFile, {doc, copy, encoding}) : 0;
  xml::XmlTextCopy_Destruct(call, base, holder);
  ctx.r3.u64 = result;
}

}  // namespace guest
