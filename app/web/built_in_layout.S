// The stored window layout, as the Linux build rendered and packed it,
// carried as constant data of the web program (WebAssembly's own assembler
// syntax: a data section of the module's memory).
        .section .rodata.frames_layout,"",@
        .p2align 6
        .globl  frames_built_in_layout
frames_built_in_layout:
        .incbin "built_in_layout.bin"
.Llayout_end:
        .size   frames_built_in_layout, .Llayout_end - frames_built_in_layout
        .globl  frames_built_in_layout_end
frames_built_in_layout_end:
        .size   frames_built_in_layout_end, 0
