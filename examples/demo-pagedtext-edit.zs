# The paged text edited again: "DDEDIT" hands the picked text to its edit
# method, which opens the editor on it; a third run is coloured green.
open demo-pagedtext.dxf
DDEDIT
pick @TEXT@ 1100,5100
dialog 1010: type 1077 "黑字"; click 5047; click 5039; ok
color 3
save demo-pagedtext-edited.dxf
