# The font check on a drawing whose style "说明" names the big font
# hzfs.shx, which no font folder holds: the dialog replaces it by HZTXT,
# one of the big fonts present, and the drawing is saved.
open fonts-in.dxf
ztjc
dialog 字体检查: check 2074; select 2076 "HZTXT"; ok
save demo-fonts.dxf
