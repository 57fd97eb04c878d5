# A paged text made with "fywz": the editor's find selects a run, the colour
# swatch and the height list format it; the text goes in at its upper-left
# corner.
fywz
dialog 1010: type 1023 "红色大字 蓝色 其余黑字"; type 1077 "红色大字"; click 5047; click 5039; select 1052 "7.0"; type 1077 "蓝色"; click 5047; click 5039; ok
color 1
color 5
1000,5000
save demo-pagedtext.dxf
