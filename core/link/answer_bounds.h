// How long the program waits for the processor's answers: every bound on a wait for the processor, in one
// place, so they are chosen together.
#pragma once

// A request's answer (a take, a lock, a rename, a save, a delete, the live record set, a time setting, the
// schedule, the version, the meters, the state told after a login, a preset fetched or pushed): long
// enough that a site whose round trip is 12 s never runs into it while the answer is on its way, short
// enough that, with the one new request a read gets when it runs out, nothing stays refused much longer
// than half a minute.
constexpr int ANSWER_WAIT_MS = 15000;

// A login's verdict. The first login of a link waits LOGIN_ANSWER_FIRST_MS; a login given up for want of its
// verdict leaves the processor slow rather than absent, so each further login of the same link waits twice as
// long as the one before, up to LOGIN_ANSWER_LONGEST_MS: a site whose round trip is longer than the first
// bound still logs in, and a processor that never answers is asked again about once a minute.
constexpr int LOGIN_ANSWER_FIRST_MS = 10000;
constexpr int LOGIN_ANSWER_LONGEST_MS = 60000;

// The bound on the verdict of a link's login after given_up logins of it went without one: first_ms doubled
// that many times, never above longest_ms (nor below first_ms when longest_ms is smaller). 0 or less when
// first_ms is: no bound.
constexpr int login_answer_wait_ms(int first_ms, int longest_ms, int given_up) {
    if (first_ms <= 0) return first_ms;
    const int longest = longest_ms > first_ms ? longest_ms : first_ms;
    int wait = first_ms;
    for (int i = 0; i < given_up && wait < longest; ++i) wait = wait > longest / 2 ? longest : wait * 2;
    return wait;
}
