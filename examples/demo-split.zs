# The plan with its two title frames (examples/demo-split.sh adds them),
# split by "bdct": Enter takes every frame of the drawing; the sheets go to
# C:\Sheets, named by drawing name and number, and are closed again after
# their second save.
open C:\Work\plan.dwg
bdct
""
dialog 9086: type 2035 "C:\Sheets\"; check 2038 0; ok
