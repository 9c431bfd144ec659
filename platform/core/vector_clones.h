#pragma once
// Hot numeric loops are compiled twice, for baseline x86-64 and for AVX2, and the loader picks
// the build the machine can run. Both builds add and multiply in the order the source gives and
// never fuse a multiply into an add (the numeric sources build with -ffp-contract=off), so either
// build gives the same bits.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define QUORVANE_VECTOR_CLONES __attribute__((target_clones("default", "avx2")))
#else
#define QUORVANE_VECTOR_CLONES
#endif
