// The second start-up group's pointer tables and the fillers that have no address of their own (each is run
// by its builder in place), for the builders and their tests.
#pragma once

#include <cstdint>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

const PointerTable& ReachBoxesAltPointers();
const PointerTable& ReachBoxesRule0Pointers();
const PointerTable& ReachBoxesRule1Pointers();
const PointerTable& LookupTablesAPointers();
const PointerTable& LookupTablesBPointers();
const PointerTable& CellStripPointers();
const PointerTable& TripleDataBlockPointers();
const PointerTable& SingleDataBlockPointer();

void ReachBoxesAlt_InitPointers(uint8_t* base);
void LookupTablesA_InitPointers(uint8_t* base);
void LookupTablesB_InitPointers(uint8_t* base);
void CellStrips_InitPointers(uint8_t* base);

}  // namespace guest::data_tables
