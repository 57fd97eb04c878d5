#include "library/BlockLibrary.h"

#include "toolkit/CBlock.h"

AcDbObjectId InsertBlock(const wchar_t* blockName, AcGePoint3d point, double scale, double /*scale2*/,
                         double rotation, const wchar_t* layer)
{
    CBlock block(blockName, TADSGePoint3d(point), scale, rotation, layer);
    block.Insert(1);
    // Null when the block is not defined: nothing was inserted.
    return block.GetBlkId();
}
