// The label fillers of this group whose own addresses are not known: each is run by its builder, as that
// builder's first step, and stores its table's labels (the image address of every item, big-endian, in
// ascending label order) and nothing else.
#pragma once

#include <cstdint>

namespace guest {

void FighterPaletteTable_FillLabels(uint8_t* base);
void TripleBlockTable_FillLabels(uint8_t* base);
void SingleBlockTable_FillLabels(uint8_t* base);
void ArcadeTextTables_FillLabels(uint8_t* base);
void ArcadeTextTable_FillLabels(uint8_t* base);
void ArcadeTextTable16_FillLabels(uint8_t* base);
void ArcadeTextTable16Second_FillLabels(uint8_t* base);

}  // namespace guest
