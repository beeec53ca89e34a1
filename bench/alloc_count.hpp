// Every heap allocation a bench program makes is counted by the replaced global operator new in
// alloc_count.cpp (linked into each bench), so a benchmark can report allocations per frame or
// per call: read the count before and after the measured work.
#pragma once

long long bench_allocations();
