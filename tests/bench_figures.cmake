# The bench fingerprint: the node totals of tavrena-bench, at TAVRENA_BENCH_DEPTH
# and at the bench's default depth. Every commit that changes the search or the
# evaluation on purpose updates them (and names the new figure in its message); a
# change anywhere else must not move them. Every build's tests read them here.
set(TAVRENA_BENCH_DEPTH 5)
set(TAVRENA_BENCH_NODES 407683)
set(TAVRENA_BENCH_DEFAULT_DEPTH_NODES 7825435)
# The same with the built-in network switched on (tavrena --network bench 5):
# it moves with the network file and with the search.
set(TAVRENA_NETWORK_BENCH_NODES 415376)
