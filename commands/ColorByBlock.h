// "dyjc": the maker's objects coloured ByBlock become ByLayer.
#pragma once

void CmdColorByBlockToByLayer();
