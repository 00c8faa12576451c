// frontend/test_positions.cpp: the built-in suite of 23 test positions.
//
// Each label names the expected move in Spanish piece letters ("mov") and, where
// known, the expected evaluation in pawns ("ev"), so that a person can hold the
// engine's choice against it. Labels and FENs are printed and read exactly as
// written, trailing blanks included.
#include <array>
#include <cstdio>

#include "frontend/frontend.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/search.h"

namespace {

struct TestPosition {
    const char* label;
    const char* fen;
};

constexpr std::array<TestPosition, 23> TEST_POSITIONS = {{
    {"\n\n arasan -1   mov ... Tc1 ", "6k1/1b3pp1/1qr1p3/4R3/p6P/3p2P1/PP1Q1P1K/3B4 b - -"},
    {"\n\n ULTRAFRONTERA 1 (TM Orvan.Quel) mov = Ab1-a2, para llevar el Rey a a6 ",
     "k7/B7/1P6/1P2np2/1P1p1p2/1Pp2p1p/2P4p/1BK4B w - - "},
    {"\n\n ULTRAFRONTERA 2 (TM Orvan.Quel)  mov = Rg8-f8, ev optima Mate ",
     "6k1/4p1p1/1p2P1P1/1P2p3/1p2P3/1P2p1p1/4P1P1/5BK1 b - - "},
    {"\n\n ULTRAFRONTERA 3 (TM Orvan.Quel)  mov = Dh2-h3 ", "4k3/8/p7/Pp3p1p/1Pp1pPpP/2PpP1P1/3P1KNQ/R3BNRB w - -  "},
    {"\n\n ULTRAFRONTERA 3 (TM Orvan.Quel)  Un mov de Rey, ev optima 0.0 ",
     "8/4kb1r/2p3p1/rpPp1pPp/pP1PpP1P/P3P3/2K5/8 w - - "},
    {"\n\n TEST MODULAR 6,(Irun Varsk) Mate en 11     mov Ab5!    ", "k7/Pp1p4/1K2p3/5p1p/6pP/8/8/5B2 w - - "},
    {"\n\n Fuente ??, mate-10 ,  mov = Dh5+!! ", "2qbr1n1/3b1kp1/2pBpn1p/1p2PP2/p2P4/1BP5/P3Q1PP/4RRK1 w - -"},
    {"\n\n TEST MODULAR 8, (Irun Varsk) mov = Tf8!!, ev mate en 7 ", "8/7r/5Rp1/6p1/5pPk/5P1p/5P1K/8 w - -"},
    {"\n\n TEST MODULAR 4, (Irun Varsk)    mov = Dh6+!!, ev mate ",
     "r1b2r2/3pNpkp/3pn1p1/2pN3P/2PnP3/q3QP2/4BKP1/1R5R w - -"},
    {"\n\n COMPOSICION PROPIA, mov = Th2xh7, ev optima mate  ", "3r1bk1/6pp/3p1pP1/3pp3/8/1K1Pp3/PPP4R/5bR1 w - - "},
    {"\n\n TEST MODULAR 12, (Irun Varsk)   mov = Ab4!  ev > 1.0 ",
     "2r2r1k/1bb1q1pp/1np5/pp2n2P/5N1N/P7/1P3PP1/K1Q1BBRR w - - "},
    {"\n\n TEST DE FRONTERA 1,(Irun Varsk) mov = Ce4-f6+  ev > 2.0 ",
     "1rbq1rk1/p1b1nppp/1p2p3/8/1B1pN3/P2B4/1P3PPP/2RQ1RK1 w - -"},
    {"\n\n TEST DE FRONTERA 22,(Irun Varsk) mov = Cg4xf2  ev > 0.0 ",
     "4r1k1/1p3pp1/1Npr3p/3p3q/3P2n1/4P1PP/PP3PK1/1RR1Q3 b - - "},
    {"\n\n LCT II-24,     mov = Axh6! ", "rq2rbk1/6p1/p2p2Pp/1p1Rn3/4PB2/6Q1/PPP1B3/2K3R1 w - - "},
    {"\n\n LCT II-25-2,     mov = Dh4+  ev > 2.0  ", "rnbq4/p1r2p1k/1p1p1Pp1/1BpPn3/P7/2P5/6PP/R1B1QRK1 w - - "},
    {"\n\n LCT II-21,     mov = Txc3! ev > 3.0", "2rr2k1/1b3ppp/pb2p3/1p2P3/1P2BPnq/P1N3P1/1B2Q2P/R4R1K b - - "},
    {"\n\n LCT II-11,     mov = h4! ", "bn6/1q4n1/1p1p1kp1/2pPp1pp/1PP1P1P1/3N1P1P/4B1K1/2Q2N2 w - -"},
    {"\n\n LTC II 32, final  mov = ..f4    ev > 0.0  ", "8/3b4/5k2/2pPnp2/1pP4N/pP1B2P1/P3K3/8 b - - "},
    {"\n\n final, Cambiar bloqueador  mov TxA!!    ", "8/5r2/8/4RbP1/k4P2/6K1/8/8 w - - "},
    {"\n\n LCT II-5, Posicional 3   mov = .. Ab5! ", "2r2rk1/1p1bq3/p3p2p/3pPpp1/1P1Q4/P7/2P2PPP/2R1RBK1 b - - "},
    {"\n\n LCT II-6,  Posicional 4  mov = .. e5! ", "3r1bk1/p4ppp/Qp2p3/8/1P1B4/Pq2P1P1/2r2P1P/R3R1K1 b - -  "},
    {"\n\n Posicional 9    mov = g4!, para Cd2 y Cd4 ", "2r3k1/5p1p/3p1p2/2pP3b/4P3/5N1P/5PP1/2R3K1 w - -"},
    {"\n\n Posicional 10    mov = .. Ac8!, la mejor defensa ",
     "rn1qkb1r/pp2pppp/5n2/3p1b2/3P4/1QN1P3/PP3PPP/R1B1KBNR b - -"},
}};

}  // namespace

void run_test_positions() {
    search_time_ms = 60000;  // one minute a position; a key pressed at the console ends it sooner
    max_depth = 60;
    position_from_fen = 1;
    // The suite tests the search: no position is looked up in a book file.
    const std::uint8_t own_book = book_enabled;
    book_enabled = 0;
    for (const TestPosition& test : TEST_POSITIONS) {
        std::printf("%s\n", test.label);
        load_fen(test.fen);
        print_board();
        clear_hash_tables();  // every position starts from empty tables
        think();
    }
    book_enabled = own_book;
}
