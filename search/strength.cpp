// search/strength.cpp: playing at a chosen strength, named in Elo.
//
// A level plays like a weaker player, not like a random one. It looks fewer
// plies ahead and spends fewer nodes, so it misses the deeper tactics a weaker
// player misses; and among the root moves that its own shallow look scores
// close to the best, it picks one at random, the closer the likelier, so it
// misjudges quiet positions the way a weaker player does. A mate it sees is
// always played, and a move its look scores far below the best (a hanging
// queen at the depth of the level) never is.
//
// How: think's own search runs one iteration only (it still finds the book
// move, the end of the game, a mate in one, and orders the root), then the scan
// below deepens over every legal root move with a window wide enough to score
// all the near-best ones exactly, and chooses among them. The strongest levels
// have no spread: think's search itself runs, held to their depth and nodes.
// The top two levels go beyond the full engine: they evaluate with the trained
// network (eval/network.cpp) instead of the terms, the lower of them held to a
// node budget that binds at a blitz clock.

#include "eval/eval.h"
#include "platform/input_buffer.h"
#include "platform/platform.h"
#include "position/protocol.h"
#include "search/search.h"

bool strength_limited = false;
std::int32_t strength_elo = STRENGTH_ELO_DEFAULT;

namespace {

// ---------------------------------------------------------------------------
// The levels. Each row is one setting of the weakening and the strength it
// measured: tools/calibrate.sh plays a row against Stockfish 15.1 at a fixed
// UCI_Elo (UCI_LimitStrength true, Threads 1, 10 s + 0.1 s a game, openings
// from tools/openings.txt with both colours) and fits the row's Elo as
// Stockfish's figure plus the difference its score gives (docs/strength.md has
// the method and the figures). Stockfish's scale is not a straight line in these
// settings, so each row is fitted against Stockfish near its own strength. A
// strength between two rows takes its settings in proportion between them;
// below the first row the first holds, above the last the last.
// ---------------------------------------------------------------------------
struct StrengthLevel {
    std::int32_t elo;          // the strength the row measured
    std::int32_t depth_plies;  // deepest iteration of the scan (of think's search when no spread)
    std::int32_t nodes;        // node budget of a move (the search and the scan)
    std::int32_t spread_cp;    // the widest random bonus a root move may draw, centipawns; 0: no scan
    bool network;              // the evaluation is the trained network's
};

// clang-format off
constexpr std::array<StrengthLevel, 12> STRENGTH_LEVELS = {{
    //  elo  depth     nodes  spread  network     score against Stockfish at: Elo, games
    {  1000,    2,     1000,   600,   false},  // no measure: Stockfish starts at 1350; 1300 scored 75.0 % against it, 60
    {  1100,    2,     2000,   300,   false},  // 15.0 % at 1400, 20
    {  1185,    2,     4000,   200,   false},  // 22.5 % at 1400, 20
    {  1330,    3,    10000,   250,   false},  // 40.0 % at 1400, 20
    {  1400,    3,    10000,   220,   false},  // 52.0 %, 45.5 %, 43.0 % at 1400, 100 each
    {  1530,    4,    50000,    70,   false},  // 17.5 % at 1800, 20
    {  1690,    5,   100000,    45,   false},  // 35.0 % at 1800, 20
    {  1800,    6,   200000,    30,   false},  // 56.0 %, 65.0 %, 55.0 % at 1800, 100 each
    {  1870,    6,   250000,    25,   false},  // 60.0 % at 1800, 20
    {  1936,   60,  5000000,     0,   false},  // the full search, capped: 18.0 % at 2200, 100
    {  2280,   60,   300000,     0,    true},  // the network, 300,000 nodes: 61.0 % at 2200, 100 (fits 2278)
    {  2360,   60, 20000000,     0,    true},  // the full search with the network: 44.0 % at 2400, 100 (fits 2358)
}};
// clang-format on
static_assert(STRENGTH_LEVELS.front().elo <= STRENGTH_ELO_MIN);

// The settings of the level asked for.
StrengthLevel level_settings(std::int32_t elo) {
    if (elo <= STRENGTH_LEVELS.front().elo) return STRENGTH_LEVELS.front();
    if (elo >= STRENGTH_LEVELS.back().elo) return STRENGTH_LEVELS.back();
    std::size_t i = 1;
    while (STRENGTH_LEVELS[i].elo < elo) ++i;
    const StrengthLevel& low = STRENGTH_LEVELS[i - 1];
    const StrengthLevel& high = STRENGTH_LEVELS[i];
    const std::int64_t part = elo - low.elo, whole = high.elo - low.elo;
    auto between = [&](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(a + (static_cast<std::int64_t>(b) - a) * part / whole);
    };
    // The depth and the network step up halfway; the node budget and the
    // spread move smoothly, except where the evaluation changes: a budget
    // between the terms' and the network's would belong to neither, so it
    // steps with the evaluation.
    const bool upper = 2 * part >= whole;
    const std::int32_t nodes = low.network != high.network ? (upper ? high.nodes : low.nodes)
                                                           : between(low.nodes, high.nodes);
    return {elo, upper ? high.depth_plies : low.depth_plies, nodes, between(low.spread_cp, high.spread_cp),
            upper ? high.network : low.network};
}

// The settings for the position to move in. Against a bare king every level
// plays the mate it has been taught: no random choice, and at least the depth
// and nodes of a club player's look, so the king is driven to the edge within
// the fifty moves (a level's shallow look and its spread wander there, as all
// the moves keep the same material).
constexpr std::int32_t BARE_KING_DEPTH = 6, BARE_KING_NODES = 200000;

StrengthLevel level_here() {
    StrengthLevel level = level_settings(strength_elo);
    const bool white = pos.side_to_move == WHITE;
    const std::int32_t own = white ? pos.white_material : pos.black_material;
    const std::int32_t theirs = white ? pos.black_material : pos.white_material;
    if (theirs != 0 || own == 0) return level;
    level.spread_cp = 0;
    if (level.depth_plies < BARE_KING_DEPTH) level.depth_plies = BARE_KING_DEPTH;
    if (level.nodes < BARE_KING_NODES) level.nodes = BARE_KING_NODES;
    return level;
}

// ---------------------------------------------------------------------------
// The random part: splitmix64. With a seed given, the numbers of a search
// follow from the seed and the game (its position and its length), so the same
// seed plays the same games; without one, one stream drawn from the clock runs
// on from search to search.
// ---------------------------------------------------------------------------
std::uint32_t seed_given = 0;
std::uint64_t random_state = 0;
bool random_started = false;

std::uint64_t next_random() {
    random_state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = random_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void start_random_for_search() {
    if (seed_given != 0) {
        random_state = (static_cast<std::uint64_t>(seed_given) << 32) ^ polyglot_key() ^
                       static_cast<std::uint64_t>(pos.history_count) * 0xD6E8FEB86659FD93ull;
    } else if (!random_started) {
        random_state = static_cast<std::uint64_t>(static_cast<std::uint32_t>(now_ms())) * 0x9E3779B97F4A7C15ull;
        random_started = true;
    }
}

// A bonus from 0 to spread, the small ones likelier: the mean of two draws.
std::int32_t random_bonus(std::int32_t spread) {
    if (spread <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(spread) + 1;
    return static_cast<std::int32_t>((next_random() % range + next_random() % range) / 2);
}

// ---------------------------------------------------------------------------
// The search settings a level overrides, kept to be put back.
// ---------------------------------------------------------------------------
bool level_active = false;
std::int32_t held_max_depth = 0;
std::int64_t held_node_limit = 0;

Move& root_move(int i) { return move_stack[ply_start[0] + i]; }
int root_move_count() { return ply_start[1] - ply_start[0]; }
std::int64_t total_nodes() { return static_cast<std::int64_t>(nodes) + qnodes; }
// The evaluation is the network's, or the terms'. The evaluation cache holds
// the terms' scores only, so it stays as it is.
void use_network(bool on) { network_on = on; }

std::int32_t elapsed_ms() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(now_ms()) -
                                     static_cast<std::uint32_t>(search_start_ms));
}

// One scan of the root moves.
struct RootScore {
    std::int32_t score;  // exact when above the floor of its iteration, else at most that floor
    ShortMove reply;     // the reply the move's line expects (from 0: none)
};
std::array<RootScore, MAX_SEARCH_MOVES> scanned, scanning;
std::array<std::int32_t, MAX_SEARCH_MOVES> scan_order;  // root indices, the best of the last iteration first
std::array<bool, MAX_SEARCH_MOVES> scan_legal;

// Root move i searched with the window (alpha, beta); its expected reply saved.
std::int32_t scan_move(int i, std::int32_t alpha, std::int32_t beta, std::int32_t depth) {
    pos.ply = 0;
    make_move(ply_start[0] + i);
    const std::int32_t s = -search_reply(-beta, -alpha, depth);
    unmake_move();
    pos.ply = 0;
    scanning[i].reply = pv[1][0];
    return s;
}

// One iteration over the legal root moves: the first (the best so far) with
// the whole window, the others with a floor spread below the best score, so
// that every move that could be chosen is scored exactly. Returns false when
// the search was stopped (time, input or the node budget) before the end; the
// floor of the iteration in *floor.
bool scan_iteration(std::int32_t depth_plies, std::int32_t spread, std::int32_t* best_index,
                    std::int32_t* floor) {
    const std::int32_t depth = 2 * depth_plies - 2;
    const int n = root_move_count();
    std::int32_t best = -SCORE_INFINITE, best_i = -1;
    for (int k = 0; k < n; ++k) {
        const int i = scan_order[k];
        if (!scan_legal[i]) continue;
        first_root_move = best_i < 0;
        const std::int32_t alpha = best_i < 0 ? -SCORE_INFINITE : best - spread - 1;
        const std::int32_t s = scan_move(i, alpha, SCORE_INFINITE, depth);
        if (stop_search) return false;
        scanning[i].score = s;
        if (s > best) {
            update_pv(root_move(i));  // scored above its floor, so row 1 holds its line
            best = s;
            best_i = i;
        }
    }
    *best_index = best_i;
    *floor = best - spread - 1;
    return true;
}

// The root indices in the order of their scores, best first (a stable sort:
// equal scores keep their order).
void order_by_scores() {
    const int n = root_move_count();
    for (int a = 1; a < n; ++a) {
        const std::int32_t moving = scan_order[a];
        int b = a;
        while (b > 0 && scanned[scan_order[b - 1]].score < scanned[moving].score) {
            scan_order[b] = scan_order[b - 1];
            --b;
        }
        scan_order[b] = moving;
    }
}

// The moves a level weighed: those of the last whole iteration above its floor.
int weighed_moves(std::int32_t floor) {
    int count = 0;
    for (int i = 0; i < root_move_count(); ++i)
        if (scan_legal[i] && scanned[i].score > floor) ++count;
    return count;
}

// A level's pause before it answers, as a person at that strength takes one:
// a part of the move's budget from the clock, a fifth with one move to weigh
// and up to seven tenths with six or more. The move is chosen before it, so the
// pause changes nothing of the play, and the budget is what the clock allows.
// Only a clock gives one: a fixed time, a depth, nodes, pondering and the
// tools' quiet searches answer at once. Input that would end a search ends it.
void pause_like_a_person(int weighed) {
    if (fixed_move_time || pondering || search_quiet || search_time_ms >= NO_TIME_LIMIT_MS || weighed < 1) return;
    const int extra = weighed - 1 < 5 ? weighed - 1 : 5;
    const std::int64_t target = static_cast<std::int64_t>(search_time_ms) * (20 + 10 * extra) / 100;
    for (std::int32_t elapsed; (elapsed = elapsed_ms()) < target;) {
        const bool stops = uci_mode ? uci_input_stops_search()
                           : xboard_mode ? xboard_input_stops_search()
                                         : input_console_key_pending();
        if (stops) return;
        const std::int64_t left = target - elapsed;
        platform_wait_ms(static_cast<int>(left < 20 ? left : 20));
    }
}

// The choice among the near-best moves of the last whole iteration.
int choose_move(std::int32_t best_index, std::int32_t floor, std::int32_t spread) {
    const std::int32_t best = scanned[best_index].score;
    if (best > MATE_BOUND || best < -MATE_BOUND) return best_index;  // a mate found, or no escape: no doubt
    int chosen = best_index;
    std::int32_t chosen_value = -SCORE_INFINITE;
    const int n = root_move_count();
    for (int k = 0; k < n; ++k) {
        const int i = scan_order[k];
        if (!scan_legal[i] || scanned[i].score <= floor) continue;
        const std::int32_t value = scanned[i].score + random_bonus(spread);
        if (value > chosen_value) {
            chosen_value = value;
            chosen = i;
        }
    }
    return chosen;
}

}  // namespace

std::int32_t strength_clamp_elo(std::int64_t elo) {
    return static_cast<std::int32_t>(elo < STRENGTH_ELO_MIN ? STRENGTH_ELO_MIN
                                     : elo > STRENGTH_ELO_MAX ? STRENGTH_ELO_MAX
                                                              : elo);
}

void strength_seed(std::uint32_t seed) {
    seed_given = seed;
    random_started = false;
}

std::uint32_t strength_seed_given() { return seed_given; }

void strength_begin_search() {
    level_active = strength_limited && !analyze_mode;
    const StrengthLevel level = level_here();
    // A level evaluates as its row says; full strength and analysis as the user chose.
    use_network(level_active ? level.network : network_chosen);
    if (!level_active) return;
    held_max_depth = max_depth;
    held_node_limit = search_node_limit;
    if (level.spread_cp > 0) {
        if (max_depth > 1) max_depth = 1;  // the scan does the rest
        return;
    }
    if (max_depth > level.depth_plies) max_depth = level.depth_plies;
    if (search_node_limit <= 0 || search_node_limit > level.nodes) search_node_limit = level.nodes;
}

void strength_end_search(bool searched, std::int32_t* score) {
    if (!level_active) return;
    level_active = false;
    const std::int32_t asked_depth = held_max_depth;
    max_depth = held_max_depth;

    // 1. Nothing to choose: no legal move, a book move or no time at all (the
    //    search counted no node), a stop, or a depth of one asked for.
    const StrengthLevel level = level_here();
    const std::int32_t last_depth = level.depth_plies < asked_depth ? level.depth_plies : asked_depth;
    const bool nothing_searched = total_nodes() == 0;
    const bool too_many = root_move_count() > MAX_SEARCH_MOVES;  // no position has that many; the arrays' bound
    if (!searched || nothing_searched || stop_search || last_depth < 2 || level.spread_cp == 0 || too_many) {
        search_node_limit = held_node_limit;
        // A level without a spread played think's own move: it pauses as one
        // with a single move to weigh (a search that spent its time has paused).
        if (searched && !nothing_searched && !stop_search && level.spread_cp == 0) pause_like_a_person(1);
        return;
    }

    // 2. The budget: the level's nodes, or fewer when the interface asked for fewer.
    const std::int64_t budget =
        held_node_limit > 0 && held_node_limit < level.nodes ? held_node_limit : level.nodes;
    search_node_limit = budget;
    start_random_for_search();

    // 3. The root moves in think's order, legal ones marked.
    const int n = root_move_count();
    for (int i = 0; i < n; ++i) {
        scan_order[i] = i;
        pos.ply = 0;
        make_move(ply_start[0] + i);
        scan_legal[i] = last_move_legal();
        unmake_move();
        pos.ply = 0;
        scanned[i] = RootScore{-SCORE_INFINITE, ShortMove{}};
    }

    // 4. Deeper and deeper while the budget and the clock allow; a stopped
    //    iteration is dropped.
    std::int32_t best_index = -1, floor = -SCORE_INFINITE, whole_depth = 0;
    for (std::int32_t d = 2; d <= last_depth; ++d) {
        if (d > 2 && total_nodes() * 3 > budget) break;                      // the next would overrun it
        if (d > 2 && !pondering && elapsed_ms() >= search_time_ms * 6LL / 10) break;
        iteration = d;
        extended_time = false;
        std::int32_t index = -1, iteration_floor = 0;
        if (!scan_iteration(d, level.spread_cp, &index, &iteration_floor)) break;
        scanned = scanning;
        best_index = index;
        floor = iteration_floor;
        whole_depth = d;
        order_by_scores();
        print_thinking_line(d, scanned[best_index].score);
    }
    search_node_limit = held_node_limit;
    stop_search = false;
    uci_report_end();  // the closing line counts the scan's nodes and time too
    if (best_index < 0) return;  // not one whole iteration: think's move stands

    // 5. The choice goes to the front of the root list, where think plays it,
    //    after the level's pause.
    const int chosen = choose_move(best_index, floor, level.spread_cp);
    pause_like_a_person(weighed_moves(floor));
    const Move played = root_move(chosen);
    for (int j = chosen; j > 0; --j) root_move(j) = root_move(j - 1);
    root_move(0) = played;
    *score = scanned[chosen].score;
    ponder_move = scanned[chosen].reply;
    // The last line told was the best move's; a UCI interface is told the one played.
    if (chosen != best_index) uci_report_choice(whole_depth, *score, played, ponder_move);
}
