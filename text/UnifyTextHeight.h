// "tyzg2": one printed text height for the selected host texts, the
// kernel's texts and the labels of the maker's symbols and library blocks.
#pragma once

void CmdUnifyTextHeight();
