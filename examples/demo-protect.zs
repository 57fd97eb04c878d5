# "tzbh2" locks the whole drawing into one multi-insert with a password
# (the password prompt shows no echo); a wrong password at "tzjs" is
# refused, the right one gives the entities back.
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
