// The script compiler's records and globals: the syntax tree's node classes and fields, the scanner's
// tables, input buffer and globals, and the parser's result words.
#pragma once

#include <cstdint>

namespace guest::script_compiler {

// Every node: its class table and its kind; expressions add their value type.
inline constexpr uint32_t kNodeClass = 0, kNodeKind = 4, kExprType = 8;
// Statement fields.
inline constexpr uint32_t kStmtExpr = 8, kStmtCondition = 8, kStmtThen = 12, kStmtElse = 16, kStmtBody = 12,
                          kStmtList = 12, kStmtName = 12, kStmtFlag = 12;
// Expression fields.
inline constexpr uint32_t kExprText = 12, kExprValue = 12, kConvSource = 12, kConvOperand = 16,
                          kCallName = 12, kCallObject = 16, kCallArgs = 20, kOpCode = 12, kOpLeft = 16,
                          kOpRight = 20;
// List cells: a statement cell {statement, next}; an argument cell {class, expression, next}.
inline constexpr uint32_t kCellStmt = 0, kCellNext = 4, kArgClass = 0, kArgExpr = 4, kArgNext = 8;
inline constexpr uint32_t kStmtCellBytes = 8, kArgCellBytes = 12;

enum StmtKind : uint32_t { kExprStmt = 0, kIfStmt, kBlockStmt, kWhileStmt, kGotoStmt, kReturnStmt, kLabelStmt,
                           kFlagStmt };
enum ExprKind : uint32_t { kNameExpr = 0, kStringExpr, kIntExpr, kFloatExpr, kConversionExpr, kCallExpr,
                           kOperatorExpr };
// Value types (the native signatures' type codes).
enum ValueType : uint32_t { kTypeNone = 0, kTypeText = 1, kTypeInt = 2, kTypeTruth = 3, kTypeFloat = 5,
                            kTypeOperator = 6 };
inline constexpr uint32_t kOpNot = 9;

// Node class tables in the game's read-only data.
inline constexpr uint32_t kClassStmtBase = 0x8202ACF8u, kClassIf = 0x8202AD04u, kClassWhile = 0x8202AD10u,
                          kClassGoto = 0x8202AD1Cu, kClassReturn = 0x8202AD28u, kClassLabel = 0x8202AD34u,
                          kClassBlock = 0x8202AD40u, kClassFlag = 0x8202AD4Cu, kClassExprBase = 0x8202AD58u,
                          kClassString = 0x8202AD64u, kClassInt = 0x8202AD70u, kClassFloat = 0x8202AD7Cu,
                          kClassConversion = 0x8202AD88u, kClassCall = 0x8202AD94u,
                          kClassOperator = 0x8202ADA0u, kClassName = 0x8202ADF4u, kClassArgCell = 0x82026F20u;
inline constexpr uint32_t kReleaseSlot = 1;  // entry +4 of a class table

// Texts of the game's data the tree uses.
inline constexpr uint32_t kTreeSourceTag = 0x8202ADACu;   // the allocation source tag
inline constexpr uint32_t kEmptyLabelText = 0x8202AE54u;  // a label or goto without a name
inline constexpr uint32_t kEmptyNameText = 0x8200354Bu;   // a name or string without a text
inline constexpr uint32_t kUnbalancedText = 0x8202AFA4u;  // operands whose types do not balance

// The native registry and signature records that a call's result type comes from.
inline constexpr uint32_t kNativeEntries = 0x8480BD88u, kNativeEntryBytes = 12, kNativeSignatureId = 0;
inline constexpr uint32_t kSignatures = 0x84811D90u, kSignatureBytes = 52, kSignatureResultType = 4;
inline constexpr uint32_t kLastSignatureId = 470;

// The parser's result words.
inline constexpr uint32_t kParseRoot = 0x8485417Cu, kParseError = 0x84854180u;
inline constexpr uint32_t kParseErrorReported = 666;

}  // namespace guest::script_compiler

namespace guest::script_compiler {

// The scanner's automaton tables in the game's read-only data.
inline constexpr uint32_t kScanTables = 0x82029CF8u;
inline constexpr uint32_t kScanAccept = kScanTables + 0, kScanClass = kScanTables + 272,
                          kScanMeta = kScanTables + 1296, kScanBase = kScanTables + 1512,
                          kScanDefault = kScanTables + 1800, kScanNext = kScanTables + 2088,
                          kScanCheck = kScanTables + 2600;
inline constexpr uint32_t kScanJamState = 134, kScanFirstTemplateState = 135;

// An input buffer record (40 bytes). While a buffer is current, its position and count are the scanner's.
inline constexpr uint32_t kBufInput = 0, kBufChars = 4, kBufPos = 8, kBufSize = 12, kBufCount = 16,
                          kBufOwnsChars = 20, kBufInteractive = 24, kBufAtLineStart = 28, kBufRefill = 32,
                          kBufStatus = 36, kBufBytes = 40;
inline constexpr uint32_t kBufStatusNew = 0, kBufStatusNormal = 1, kBufStatusEofPending = 2;
inline constexpr uint32_t kScanDefaultBufferChars = 16384, kScanReadChunk = 8192;

// The scanner's globals.
inline constexpr uint32_t kScanInitPending = 0x83A4F34Cu, kScanRestartRequest = 0x83A4F350u,
                          kTokenValue = 0x84854174u, kTokenText = 0x84854184u, kTokenLength = 0x84854194u,
                          kHeldChar = 0x8485419Cu, kCurrentBuffer = 0x848541A0u, kStartState = 0x848541A8u,
                          kScanInput = 0x848541ACu, kScanOutput = 0x848541B0u;

// Texts and formats of the game's data the scanner uses.
inline constexpr uint32_t kScanSourceTag = 0x8202A95Cu, kScanNoBufferText = 0x8202A9D4u,
                          kScanNoBytesText = 0x8202AA20u, kScanNoCreateText = 0x8202AA4Cu,
                          kScanNoGrowText = 0x8202AA78u, kScanReadFailText = 0x8202AAA4u,
                          kScanMissedEndText = 0x8202AAC4u, kScanSkipTextA = 0x8202AB30u,
                          kScanSkipTextB = 0x8202AB44u, kIntFormatA = 0x82003504u, kIntFormatB = 0x82022734u,
                          kFloatFormat = 0x8201F1E0u;

// Token codes.
enum Token : uint32_t { kTokenEnd = 0, kTokenName = 258, kTokenInt = 259, kTokenFloat = 260, kTokenString = 261 };

// What FillBuffer answers.
enum FillResult : uint32_t { kFillContinue = 0, kFillEndOfFile = 1, kFillLastMatch = 2 };

}  // namespace guest::script_compiler

namespace guest::script_compiler {

// A code buffer (20 bytes, the caller's).
inline constexpr uint32_t kCodeWords = 0, kCodeCount = 4, kCodeCapacity = 8, kCodeFlags = 12,
                          kCodeLabels = 16;
inline constexpr uint32_t kCodeIncomplete = 1;  // flags bit 0
// A label table (36 bytes): the names vector, the positions vector, the exit label.
inline constexpr uint32_t kLabelNames = 0, kLabelPositions = 16, kLabelExit = 32, kLabelTableBytes = 36;
// A word vector's fields (16 bytes).
inline constexpr uint32_t kVecFirst = 4, kVecEnd = 8, kVecStorageEnd = 12;
inline constexpr uint32_t kNoLabel = 0xFFFFFFFFu;

// Instruction words.
inline constexpr uint32_t kOpHeader = 1, kOpLabel = 2, kOpFlag = 3, kOpJump = 4, kOpLastJump = 17,
                          kOpEnd = 0xFF;
inline constexpr uint32_t kEndWord = 0x000000FFu, kHeaderSlotWord = 0x1FFFFFFFu;
inline constexpr uint32_t kOperandShift = 16, kOperandMask = 0x0FFF0000u, kLengthShift = 8,
                          kLengthMask = 0x0000FF00u, kTotalShift = 20, kTotalKeep = 0x000FFFFFu;

// Texts of the game's data the code buffer uses.
inline constexpr uint32_t kCodeSourceTag = 0x8202AB4Cu, kLabelNameFormat = 0x8202AC4Cu;

}  // namespace guest::script_compiler

namespace guest::script_compiler {

// Code generation: the opcodes it emits and its diagnostics' texts.
inline constexpr uint32_t kOpJumpIfZero = 5, kOpIntCompare = 5, kOpFloatCompare = 11, kOpPushInt = 18,
                          kOpPushFloat = 19, kOpIntToFloat = 20, kOpTruthToInt = 21, kOpCallNative = 0x16,
                          kOpPushResult = 24, kOpPopResult = 25, kOpPushFloatResult = 26;
inline constexpr uint32_t kScriptCallWord = 0x00000217u;  // opcode 0x17, length 2
inline constexpr uint32_t kSquareExpr = 7;
inline constexpr uint32_t kNameValueText = 0x8202ACE0u, kStringValueText = 0x8202ACC8u,
                          kUnknownExprText = 0x8202ACA8u, kSquareOperandText = 0x8202ABECu,
                          kSquareOperatorText = 0x8202AC0Cu, kOperandTypesText = 0x8202AC78u,
                          kUnknownOperatorText = 0x8202AC58u, kUnknownCallText = 0x8202ABC0u,
                          kMissingArgText = 0x8202AB98u, kArgConvertText = 0x8202ABA4u;

// Call compilation.
inline constexpr uint32_t kSignatureParamCount = 8, kSignatureParamTypes = 20;
inline constexpr uint32_t kTypeInlineText = 10, kTypeObject = 16, kInlineTextLimit = 32;
inline constexpr uint32_t kNoObjectHash = 0xC87B6F93u, kOtherObjectHash = 0x2E0CF790u;
inline constexpr uint32_t kReservedObjectName = 0x82028508u, kOtherObjectName = 0x82028500u;
// A constant argument's value record (24 bytes).
inline constexpr uint32_t kConstInt = 0, kConstInt2 = 4, kConstFloat = 8, kConstHash = 12, kConstObjectHash = 16,
                          kConstName = 20, kConstValueBytes = 24;
inline constexpr uint32_t kFloatZero = 0x82000AA0u;

}  // namespace guest::script_compiler

namespace guest::script_compiler {

// The compile entry and the parse step.
inline constexpr uint32_t kCompileBufferWords = 2048;
inline constexpr uint32_t kScriptHeapPtr = 0x84817E88u, kScriptHeapLive = 916;
inline constexpr uint32_t kTagModeWord = 0x83A4EB08u;
inline constexpr uint32_t kCompileSourceTag = 0x820287E0u, kCompileTypeTag = 0x8202882Cu,
                          kAllocateTagA = 0x82028804u, kAllocateTagB = 0x820084F4u,
                          kParseFailedText = 0x820287B0u;
inline constexpr uint32_t kCompileAllocLine = 177, kAllocateLine = 59;
inline constexpr uint32_t kEngineCopyTag = 0x820285D0u;

}  // namespace guest::script_compiler

namespace guest::script_compiler {

// The parser's tables in the game's read-only data.
inline constexpr uint32_t kParseTables = 0x82029748u;
inline constexpr uint32_t kParseTranslate = kParseTables + 0, kParseSymbolNames = kParseTables + 280,
                          kParseRuleLhs = kParseTables + 500, kParseRuleLength = kParseTables + 556,
                          kParseDefaultRule = kParseTables + 616, kParseDefaultGoto = kParseTables + 708,
                          kParseActionBase = kParseTables + 736, kParseGotoBase = kParseTables + 828,
                          kParseAction = kParseTables + 856, kParseCheck = kParseTables + 992;
inline constexpr int32_t kParseDefaultOnly = -26, kParseLastIndex = 135;
inline constexpr uint32_t kParseTerminals = 32, kParseErrorSymbol = 1, kParseUndefinedSymbol = 2,
                          kParseLastToken = 278, kParseAcceptState = 49, kParseMaxDepth = 10000;
// The parser's globals.
inline constexpr uint32_t kParseErrorCount = 0x84854170u, kParseLookahead = 0x84854178u;
inline constexpr uint32_t kNoLookahead = 0xFFFFFFFEu;  // -2
inline constexpr uint32_t kSyntaxErrorText = 0x82029CE4u, kParserExhaustedText = 0x82029C7Cu;

}  // namespace guest::script_compiler
