#pragma once
// The size of one stock on the medium, as the selection page shows it and a complete
// installation counts it.
namespace setup {

class CDataset;
class CSetupData;

// Measures one stock on the medium with the target drive's cluster size: size and file
// count start at 0, the tree is scanned, and the size is turned into kilobytes (rounded
// down). True when the stock's directory could be searched.
bool MeasureStock(CSetupData& data, CDataset& dataset);

}  // namespace setup
