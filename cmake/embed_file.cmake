# Writes an assembler source that carries INPUT byte for byte between the symbols
# <SYMBOL>_begin and <SYMBOL>_end. Run with cmake -P.
file(WRITE "${OUTPUT}" "\t.section .rodata\n\t.balign 16\n\t.global ${SYMBOL}_begin\n\t.hidden ${SYMBOL}_begin\n${SYMBOL}_begin:\n\t.incbin \"${INPUT}\"\n\t.global ${SYMBOL}_end\n\t.hidden ${SYMBOL}_end\n${SYMBOL}_end:\n\t.section .note.GNU-stack,\"\",@progbits\n")
