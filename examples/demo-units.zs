# The unit conversion tool: 1.5 metres in millimetres, then the direction
# turned round; 100 degrees Celsius in Fahrenheit.
dwhs
dialog 102: select 6213 0; type 251 "1.5"; click 258; click 254; select 248 1; select 6213 0; type 251 "100"; click 258; cancel
# The dictionary viewer: the host's own entries are never deleted; an
# entry of the drawing's own goes after a yes.
zdjc
dialog 2012: select 2073 "ACAD_GROUP"; click 2001; select 2073 "ACAD_PLOTSETTINGS"; click 2001; ok
answer ok
answer yes
save demo-units.dxf
