# Phrase insertion on a new drawing (examples/demo-text.sh writes the
# phrase library it reads): the dialog picks the category and a phrase
# before each drag; each click places the phrase as the kernel's text;
# closing the dialog ends the command.
zywz
dialog 6095: select 6015 "立管编号"; select 6213 "JL-1"
drag 500,5000 800,5000 then 1000,5000
dialog 6095: select 6213 "WL-1"
drag 1200,4000 then 1000,4000
dialog 6095: close
save demo-text.dxf
