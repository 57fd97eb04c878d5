# "tzbh2" locks the whole drawing into one multi-insert with a password
# (the password prompt shows no echo); a wrong password at "tzjs" is
# refused, the right one gives the entities back. Then "tzzp" captures a
# dragged rectangle of the main window as a JPEG file.
tzbh2
y
select all
""
demo-pass
tzjs
pick 50,0
wrong
tzjs
pick 50,0
demo-pass
save demo-protect.dxf
tzzp
message WM_LBUTTONDOWN 900,650
message WM_MOUSEMOVE 600,400
message WM_MOUSEMOVE 300,150
message WM_LBUTTONUP 300,150
file C:\shot.jpg
