// The stored window layout, as the build rendered and packed it, carried as
// constant data of the program.
#if defined(_WIN32)
        .section .rdata$frames_layout,"dr"
        .balign 64
        .globl  frames_built_in_layout
frames_built_in_layout:
        .incbin "built_in_layout.bin"
        .globl  frames_built_in_layout_end
frames_built_in_layout_end:
#else
        .section .rodata.frames_layout,"a",@progbits
        .balign 64
        .globl  frames_built_in_layout
        .type   frames_built_in_layout, @object
frames_built_in_layout:
        .incbin "built_in_layout.bin"
        .globl  frames_built_in_layout_end
frames_built_in_layout_end:
        .size   frames_built_in_layout, frames_built_in_layout_end - frames_built_in_layout
        .section .note.GNU-stack,"",@progbits
#endif
