# The sample plan against its changed copy (examples/demo-compare.sh makes
# both): both file picks, every layer, blocks compared, hatches not; the
# grid proposed from file 1 stays.
tzbd
dialog 9097: click 207; click 208; ok
file C:\Work\plan.dwg
file C:\Work\plan-changed.dwg
render C:\Work\compared.png
save C:\Work\compared.dwg
