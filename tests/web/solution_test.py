"""The worked solution beside the graph in a real browser, as a pupil and
a screen reader meet it.

Types each case of the table below into the page, as a new run each, and
reads the solution back from the DOM as text: its heading, the one
sentence announced for the run, and every step. The formulas are MathML,
read here in a line of their own notation (READ_SOLUTION): a fraction as
(numerator)/(denominator), a square root as √, the powers and indices 2, 0,
1 and 2 as ², ₀, ₁, ₂, an invisible times as nothing. Each case's text is
written out in full below, by hand, its numbers worked out apart from the
page (every one the program's own, in its six-digit format). Then:

- the run's outcome is announced once, in a polite live region that was in
  the page before the run;
- Chromium's accessibility tree (CDP Accessibility.getFullAXTree) after a
  run: no blank row of the terminal, the terminal described by the help's
  sentence on how to leave it, and the reading order terminal, graph, the
  solution's heading, its announcement, its steps (printed, for the record);
- axe-core finds nothing on the page with each kind of solution shown;
- the comma hint comes for "1,5 -3 2", whose button types "1.5 -3 2" as a
  new run, and not for "1 -3 2 4,5" or "abc 1,5";
- with KWADRATOWA_SCREENSHOTS=DIR, screenshots of three runs at three sizes.

    /usr/bin/python3 solution_test.py chromium|firefox|webkit PAGE [CASE...]
"""

import os
import sys
import time

import browser_test
from browser_test import (Chromium, Firefox, WebKit, check, page_screen, press, run_in_page,
                          settle_page, wait_for_state)
import dialogue

PAUSE_KEY = "x"
PAUSE_PROMPT = dialogue.screen_line("pause_prompt")

# name -> (the steps typed, as browser_test's: ("type", text) or ("key",
# name); the solution's text, line by line).
CASES = {
    "two zeros": ([("type", "1 -5 6\n")], """\
Rozwiązanie
Dwa miejsca zerowe: x₁ = 2, x₂ = 3. Wierzchołek W(2.5; −0.25).
Dana jest funkcja y = x² − 5x + 6, w której a = 1, b = −5 i c = 6.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = (−5)² − 4·1·6 = 1
Δ > 0, więc funkcja ma dwa miejsca zerowe:
√Δ = √1 = 1
x₁ = (−b − √Δ)/(2a) = (5 − 1)/(2·1) = 2
x₂ = (−b + √Δ)/(2a) = (5 + 1)/(2·1) = 3
W wynikach programu jest też x₀ = 0: przy Δ > 0 program go nie liczy, a wartość, której nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = 5/(2·1) = 2.5
q = −Δ/(4a) = −1/(4·1) = −0.25
Wierzchołek paraboli to W(2.5; −0.25).
Osią symetrii paraboli jest prosta x = 2.5.
a = 1 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 6).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = (x − 2.5)² − 0.25
Postać iloczynowa: y = a(x − x₁)(x − x₂), czyli
y = (x − 2)(x − 3)
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨−0.25; +∞).
Funkcja maleje w przedziale (−∞; 2.5⟩ i rośnie w przedziale ⟨2.5; +∞)."""),

    "two zeros, a below 0": ([("type", "-1 0 4\n")], """\
Rozwiązanie
Dwa miejsca zerowe: x₁ = 2, x₂ = −2. Wierzchołek W(0; 4).
Dana jest funkcja y = −x² + 4, w której a = −1, b = 0 i c = 4.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 0² − 4·(−1)·4 = 16
Δ > 0, więc funkcja ma dwa miejsca zerowe:
√Δ = √16 = 4
x₁ = (−b − √Δ)/(2a) = (0 − 4)/(2·(−1)) = 2
x₂ = (−b + √Δ)/(2a) = (0 + 4)/(2·(−1)) = −2
W wynikach programu jest też x₀ = 0: przy Δ > 0 program go nie liczy, a wartość, której nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = 0/(2·(−1)) = 0
q = −Δ/(4a) = −16/(4·(−1)) = 4
Wierzchołek paraboli to W(0; 4).
Osią symetrii paraboli jest prosta x = 0.
a = −1 < 0, więc ramiona paraboli są skierowane w dół.
Parabola przecina oś y w punkcie (0; 4).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = −x² + 4
Postać iloczynowa: y = a(x − x₁)(x − x₂), czyli
y = −(x − 2)(x + 2)
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział (−∞; 4⟩.
Funkcja rośnie w przedziale (−∞; 0⟩ i maleje w przedziale ⟨0; +∞)."""),

    "one zero, a below 0": ([("type", "-2 4 -2\n")], """\
Rozwiązanie
Jedno miejsce zerowe: x₀ = 1. Wierzchołek W(1; 0).
Dana jest funkcja y = −2x² + 4x − 2, w której a = −2, b = 4 i c = −2.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 4² − 4·(−2)·(−2) = 0
Δ = 0, więc funkcja ma jedno miejsce zerowe (podwójne):
x₀ = −b/(2a) = −4/(2·(−2)) = 1
W wynikach programu są też x₁ = 0 i x₂ = 0: przy Δ = 0 program ich nie liczy, a wartości, których nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = −4/(2·(−2)) = 1
q = −Δ/(4a) = 0/(4·(−2)) = 0
Wierzchołek paraboli to W(1; 0).
Osią symetrii paraboli jest prosta x = 1.
a = −2 < 0, więc ramiona paraboli są skierowane w dół.
Parabola przecina oś y w punkcie (0; −2).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = −2(x − 1)²
Postać iloczynowa: y = a(x − x₀)², czyli
y = −2(x − 1)²
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział (−∞; 0⟩.
Funkcja rośnie w przedziale (−∞; 1⟩ i maleje w przedziale ⟨1; +∞)."""),

    # The program prints only its message: the solution shows delta.
    "no zeros": ([("type", "1 0 1\n")], """\
Rozwiązanie
Brak miejsc zerowych: Δ = −4 < 0. Wierzchołek W(0; 1).
Dana jest funkcja y = x² + 1, w której a = 1, b = 0 i c = 1.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 0² − 4·1·1 = −4
Δ = −4 < 0, więc funkcja nie ma miejsc zerowych.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = 0/(2·1) = 0
q = −Δ/(4a) = 4/(4·1) = 1
Wierzchołek paraboli to W(0; 1).
Osią symetrii paraboli jest prosta x = 0.
a = 1 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 1).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = x² + 1
Postać iloczynowa nie istnieje, bo Δ < 0.
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨1; +∞).
Funkcja maleje w przedziale (−∞; 0⟩ i rośnie w przedziale ⟨0; +∞)."""),

    "a = 0, a straight line": ([("type", "0 2 1\n")], """\
Rozwiązanie
Funkcja liniowa: miejsce zerowe x = −0.5.
Dana jest funkcja y = 2x + 1, w której a = 0, b = 2 i c = 1.
Dla a = 0 nie jest to funkcja kwadratowa, tylko liniowa: jej wykresem jest prosta, a nie parabola.
Miejsce zerowe
Funkcja liniowa y = bx + c ma jedno miejsce zerowe:
x = −c/b = −1/2 = −0.5
Prosta przecina oś y w punkcie (0; 1).
Funkcja rośnie w całym zbiorze liczb rzeczywistych, bo b = 2 > 0, a jej zbiorem wartości są wszystkie liczby rzeczywiste.
Skąd się biorą wyniki programu
Program liczy jednak ze wzorów dla funkcji kwadratowej:
Δ = b² − 4ac = 2² − 4·0·1 = 4
√Δ = √4 = 2
x₁ = (−b − √Δ)/(2a) = (−2 − 2)/(2·0) = −inf
x₂ = (−b + √Δ)/(2a) = (−2 + 2)/(2·0) = −nan
We wzorach na x₁ i x₂ dzieli się przez 2a = 0. Liczba różna od zera podzielona przez zero daje w programie nieskończoność, inf albo -inf, a zero podzielone przez zero daje wynik nieokreślony, nan (z angielskiego „not a number”, czyli „nie liczba”). Żadna z tych wartości nie jest miejscem zerowym."""),

    "a = 0 and b = 0, a constant": ([("type", "0 0 3\n")], """\
Rozwiązanie
Funkcja stała y = 3: brak miejsc zerowych.
Dana jest funkcja y = 3, w której a = 0, b = 0 i c = 3.
Dla a = 0 i b = 0 funkcja jest stała: y = 3. Jej wykresem jest prosta równoległa do osi x, więc funkcja nie ma miejsc zerowych.
Prosta przecina oś y w punkcie (0; 3).
Zbiorem wartości funkcji jest zbiór jednoelementowy {3}.
Skąd się biorą wyniki programu
Program liczy jednak ze wzorów dla funkcji kwadratowej:
Δ = b² − 4ac = 0² − 4·0·3 = 0
x₀ = −b/(2a) = 0/(2·0) = −nan
We wzorze na x₀ program dzieli zero przez zero, bo 2a = 0, a taki iloraz nie ma określonej wartości: program zapisuje go jako nan (z angielskiego „not a number”, czyli „nie liczba”). Ta wartość nie wskazuje żadnego miejsca zerowego."""),

    # The square of x + 0.3: delta is 0 for the numbers as typed.
    "delta just below zero by rounding": ([("type", "1 0.6 0.09\n")], """\
Rozwiązanie
Brak miejsc zerowych: Δ = −1.33357e-17 < 0. Wierzchołek W(−0.3; 3.33392e-18).
Dana jest funkcja y = x² + 0.6x + 0.09, w której a = 1, b = 0.6 i c = 0.09.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 0.6² − 4·1·0.09 = −1.33357e-17
Δ = −1.33357e-17 < 0, więc funkcja nie ma miejsc zerowych.
Ta delta jest jednak bardzo bliska zeru w porównaniu z b² i 4ac. Program zapisuje liczby w systemie dwójkowym, w którym większość ułamków dziesiętnych, na przykład 0.1, ma tylko przybliżenia, i liczy z zaokrągleniami, więc o znaku tak małej delty mogą decydować te przybliżenia. Dla liczb dokładnie takich, jak je wpisano, delta może być równa 0: wtedy funkcja ma jedno miejsce zerowe, x₀ = −b/(2a) = −0.3.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = −0.6/(2·1) = −0.3
q = −Δ/(4a) = 1.33357e-17/(4·1) = 3.33392e-18
Wierzchołek paraboli to W(−0.3; 3.33392e-18).
Osią symetrii paraboli jest prosta x = −0.3.
a = 1 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 0.09).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = (x + 0.3)² + 3.33392e-18
Postać iloczynowa nie istnieje, bo Δ < 0.
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨3.33392e-18; +∞).
Funkcja maleje w przedziale (−∞; −0.3⟩ i rośnie w przedziale ⟨−0.3; +∞)."""),

    # x0 = -b / (2a) with b = 0 is -0 / 2: the report prints -0.
    "a printed -0": ([("type", "1 0 0\n")], """\
Rozwiązanie
Jedno miejsce zerowe: x₀ = 0. Wierzchołek W(0; 0).
Dana jest funkcja y = x², w której a = 1, b = 0 i c = 0.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 0² − 4·1·0 = 0
Δ = 0, więc funkcja ma jedno miejsce zerowe (podwójne):
x₀ = −b/(2a) = 0/(2·1) = 0
W wynikach programu są też x₁ = 0 i x₂ = 0: przy Δ = 0 program ich nie liczy, a wartości, których nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = 0/(2·1) = 0
q = −Δ/(4a) = 0/(4·1) = 0
Wierzchołek paraboli to W(0; 0).
Osią symetrii paraboli jest prosta x = 0.
a = 1 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 0).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = x²
Postać iloczynowa: y = a(x − x₀)², czyli
y = x²
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨0; +∞).
Funkcja maleje w przedziale (−∞; 0⟩ i rośnie w przedziale ⟨0; +∞).
W wynikach programu x₀ ma wartość -0: to zero zapisane ze znakiem minus, czyli ta sama liczba co 0, i tak piszemy je w rozwiązaniu. Program liczy x₀ = −b/(2a), a przy b = 0 liczba −b jest właśnie takim zerem."""),

    # b*b is 9e400: delta is beyond the double range.
    "infinities": ([("type", "1e200 3e200 1e200\n")], """\
Rozwiązanie
Dwa miejsca zerowe: x₁ = −inf, x₂ = inf.
Dana jest funkcja y = 1e+200·x² + 3e+200·x + 1e+200, w której a = 1e+200, b = 3e+200 i c = 1e+200.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = (3e+200)² − 4·1e+200·1e+200 = inf
Program zapisał deltę jako inf: jej dokładna wartość jest tak duża co do wartości bezwzględnej, że nie mieści się w zakresie liczb programu (największa liczba, jaką zapisuje, to około 1.79769e+308). Znak delty jest właściwy, ale jej wartości program nie zna.
Δ > 0, więc funkcja ma dwa miejsca zerowe:
√Δ = √inf = inf
x₁ = (−b − √Δ)/(2a) = (−3e+200 − inf)/(2·1e+200) = −inf
x₂ = (−b + √Δ)/(2a) = (−3e+200 + inf)/(2·1e+200) = inf
x₁ = −inf i x₂ = inf nie są prawdziwymi miejscami zerowymi: wykraczają poza zakres liczb programu.
W wynikach programu jest też x₀ = 0: przy Δ > 0 program go nie liczy, a wartość, której nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = −3e+200/(2·1e+200) = −1.5
q = −Δ/(4a) = −inf/(4·1e+200) = −inf
Wierzchołka nie da się zapisać liczbami programu: q = −inf wykracza poza ich zakres.
Osią symetrii paraboli jest prosta x = −1.5.
a = 1e+200 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 1e+200).
Postać kanoniczna i iloczynowa
Postaci kanonicznej nie da się zapisać liczbami programu: q = −inf wykracza poza ich zakres.
Postaci iloczynowej nie da się zapisać liczbami programu: x₁ = −inf i x₂ = inf wykraczają poza ich zakres.
Zbiór wartości i monotoniczność
Zbioru wartości nie da się zapisać liczbami programu: q = −inf wykracza poza ich zakres.
Funkcja maleje w przedziale (−∞; −1.5⟩ i rośnie w przedziale ⟨−1.5; +∞)."""),

    # b*b - 4ac is -3e-400: stored as -0.
    "delta below the double range": ([("type", "1e-200 1e-200 1e-200\n")], """\
Rozwiązanie
Jedno miejsce zerowe: x₀ = −0.5. Wierzchołek W(−0.5; 0).
Dana jest funkcja y = 1e-200·x² + 1e-200·x + 1e-200, w której a = 1e-200, b = 1e-200 i c = 1e-200.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = (1e-200)² − 4·1e-200·1e-200 = 0
Program zapisał deltę jako -0, czyli zero ze znakiem minus: jej dokładna wartość jest ujemna, ale tak bliska zeru, że nie mieści się w zakresie liczb programu (najmniejsza liczba dodatnia, jaką zapisuje, to około 4.94066e-324). Program traktuje ją jak 0, więc podaje jedno miejsce zerowe, choć przy ujemnej delcie funkcja nie ma miejsc zerowych.
Δ = 0, więc funkcja ma jedno miejsce zerowe (podwójne):
x₀ = −b/(2a) = −1e-200/(2·1e-200) = −0.5
x₀ = −0.5 nie jest jednak miejscem zerowym tej funkcji: jej wartość w tym punkcie wynosi 7.5e-201. To skutek zaokrągleń w obliczeniach programu.
W wynikach programu są też x₁ = 0 i x₂ = 0: przy Δ = 0 program ich nie liczy, a wartości, których nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = −1e-200/(2·1e-200) = −0.5
q = −Δ/(4a) = 0/(4·1e-200) = 0
Wierzchołek paraboli to W(−0.5; 0).
Wartość funkcji w x = −0.5 wynosi jednak 7.5e-201, a nie q = 0: to skutek zaokrągleń w obliczeniach programu.
Osią symetrii paraboli jest prosta x = −0.5.
a = 1e-200 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 1e-200).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = 1e-200·(x + 0.5)²
Postać iloczynowa: y = a(x − x₀)², czyli
y = 1e-200·(x + 0.5)²
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨0; +∞).
Funkcja maleje w przedziale (−∞; −0.5⟩ i rośnie w przedziale ⟨−0.5; +∞).
W wynikach programu Δ i √Δ mają wartość -0: to zero zapisane ze znakiem minus, czyli ta sama liczba co 0, i tak piszemy je w rozwiązaniu."""),

    # -b and √Δ cancel in x2: the function is 1 there.
    "a tiny a": ([("type", "1e-300 1 1\n")], """\
Rozwiązanie
Dwa miejsca zerowe: x₁ = −1e+300, x₂ = 0. Wierzchołek W(−5e+299; −2.5e+299).
Dana jest funkcja y = 1e-300·x² + x + 1, w której a = 1e-300, b = 1 i c = 1.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 1² − 4·1e-300·1 = 1
Δ > 0, więc funkcja ma dwa miejsca zerowe:
√Δ = √1 = 1
x₁ = (−b − √Δ)/(2a) = (−1 − 1)/(2·1e-300) = −1e+300
x₂ = (−b + √Δ)/(2a) = (−1 + 1)/(2·1e-300) = 0
x₂ = 0 nie jest jednak miejscem zerowym tej funkcji: jej wartość w tym punkcie wynosi 1. To skutek zaokrągleń w obliczeniach programu.
W wynikach programu jest też x₀ = 0: przy Δ > 0 program go nie liczy, a wartość, której nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = −1/(2·1e-300) = −5e+299
q = −Δ/(4a) = −1/(4·1e-300) = −2.5e+299
Wierzchołek paraboli to W(−5e+299; −2.5e+299).
Osią symetrii paraboli jest prosta x = −5e+299.
a = 1e-300 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 1).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = 1e-300·(x + 5e+299)² − 2.5e+299
Postać iloczynowa: y = a(x − x₁)(x − x₂), czyli
y = 1e-300·x(x + 1e+300)
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨−2.5e+299; +∞).
Funkcja maleje w przedziale (−∞; −5e+299⟩ i rośnie w przedziale ⟨−5e+299; +∞)."""),

    "a read that failed": ([("type", "abc\n")], """\
Rozwiązanie
Funkcja stała y = 0: każda liczba jest miejscem zerowym.
Dana jest funkcja y = 0, w której a = 0, b = 0 i c = 0.
Tekstu „abc” program nie odczytał jako liczby, więc a = 0.
Po nieudanym odczycie program nie wczytuje już kolejnych odpowiedzi, więc b = 0 i c = 0.
Dla a = 0, b = 0 i c = 0 funkcja jest stała: y = 0. Jej wykresem jest oś x, więc każda liczba rzeczywista jest jej miejscem zerowym.
Zbiorem wartości funkcji jest zbiór jednoelementowy {0}.
Skąd się biorą wyniki programu
Program liczy jednak ze wzorów dla funkcji kwadratowej:
Δ = b² − 4ac = 0² − 4·0·0 = 0
x₀ = −b/(2a) = 0/(2·0) = −nan
We wzorze na x₀ program dzieli zero przez zero, bo 2a = 0, a taki iloraz nie ma określonej wartości: program zapisuje go jako nan (z angielskiego „not a number”, czyli „nie liczba”). Ta wartość nie wskazuje żadnego miejsca zerowego."""),

    # a's read stops at the comma, b's fails there, c's does nothing.
    "a comma": ([("type", "1,5\n")], """\
Rozwiązanie
Jedno miejsce zerowe: x₀ = 0. Wierzchołek W(0; 0).
Dana jest funkcja y = x², w której a = 1, b = 0 i c = 0.
Z odpowiedzi „1,5” program wczytał jako a tylko jej początek, „1”: liczba kończy się przed znakiem „,”, od którego zaczyna się następny odczyt.
Tekstu „,5” program nie odczytał jako liczby, więc b = 0.
Po nieudanym odczycie program nie wczytuje już kolejnych odpowiedzi, więc c = 0.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 0² − 4·1·0 = 0
Δ = 0, więc funkcja ma jedno miejsce zerowe (podwójne):
x₀ = −b/(2a) = 0/(2·1) = 0
W wynikach programu są też x₁ = 0 i x₂ = 0: przy Δ = 0 program ich nie liczy, a wartości, których nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = 0/(2·1) = 0
q = −Δ/(4a) = 0/(4·1) = 0
Wierzchołek paraboli to W(0; 0).
Osią symetrii paraboli jest prosta x = 0.
a = 1 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 0).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = x²
Postać iloczynowa: y = a(x − x₀)², czyli
y = x²
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨0; +∞).
Funkcja maleje w przedziale (−∞; 0⟩ i rośnie w przedziale ⟨0; +∞).
W wynikach programu x₀ ma wartość -0: to zero zapisane ze znakiem minus, czyli ta sama liczba co 0, i tak piszemy je w rozwiązaniu. Program liczy x₀ = −b/(2a), a przy b = 0 liczba −b jest właśnie takim zerem."""),

    # Ctrl-D hands "5" over, the second Ctrl-D ends the input.
    "the input ended": ([("type", "5"), ("key", "ctrl-d"), ("key", "ctrl-d")], """\
Rozwiązanie
Jedno miejsce zerowe: x₀ = 0. Wierzchołek W(0; 0).
Dana jest funkcja y = 5x², w której a = 5, b = 0 i c = 0.
Wpisywanie zakończono przed podaniem współczynników b i c, więc b = 0 i c = 0.
Miejsca zerowe
Obliczamy wyróżnik, czyli deltę:
Δ = b² − 4ac = 0² − 4·5·0 = 0
Δ = 0, więc funkcja ma jedno miejsce zerowe (podwójne):
x₀ = −b/(2a) = 0/(2·5) = 0
W wynikach programu są też x₁ = 0 i x₂ = 0: przy Δ = 0 program ich nie liczy, a wartości, których nie oblicza, wypisuje jako 0.
Wierzchołek paraboli
Współrzędne wierzchołka W(p; q) obliczamy ze wzorów:
p = −b/(2a) = 0/(2·5) = 0
q = −Δ/(4a) = 0/(4·5) = 0
Wierzchołek paraboli to W(0; 0).
Osią symetrii paraboli jest prosta x = 0.
a = 5 > 0, więc ramiona paraboli są skierowane w górę.
Parabola przecina oś y w punkcie (0; 0).
Postać kanoniczna i iloczynowa
Postać kanoniczna: y = a(x − p)² + q, czyli
y = 5x²
Postać iloczynowa: y = a(x − x₀)², czyli
y = 5x²
Zbiór wartości i monotoniczność
Zbiorem wartości funkcji jest przedział ⟨0; +∞).
Funkcja maleje w przedziale (−∞; 0⟩ i rośnie w przedziale ⟨0; +∞).
W wynikach programu x₀ ma wartość -0: to zero zapisane ze znakiem minus, czyli ta sama liczba co 0, i tak piszemy je w rozwiązaniu. Program liczy x₀ = −b/(2a), a przy b = 0 liczba −b jest właśnie takim zerem."""),
}

# The solution as text: the heading, the announcement and each step a line
# of their own; a formula in the notation of this file's docstring.
READ_SOLUTION = """(() => {
  const SPACED = new Set(['+', '\\u2212', '<', '>']);
  const SCRIPTS = { msup: { 2: '²' }, msub: { 0: '₀', 1: '₁', 2: '₂' } };
  const token = (node) => node.localName === 'mi' || node.localName === 'mn';
  // A sign and what it stands before, or a token: no parentheses needed.
  const alone = (node) => token(node) || (node.localName === 'mrow' &&
      node.children.length === 2 && node.children[0].localName === 'mo' && token(node.children[1]));
  function math(node) {
    const parts = [...node.children];
    switch (node.localName) {
      case 'mi': case 'mn': return node.textContent;
      case 'mo': {
        const text = node.textContent;
        if (text === '\\u2062') return '';
        // An operator that starts its row is a sign, drawn as one.
        if (text === '=' || (SPACED.has(text) && node.previousElementSibling !== null)) {
          return ` ${text} `;
        }
        return text === ';' ? '; ' : text;
      }
      case 'mfrac':
        return parts.map((part) => alone(part) ? math(part) : `(${math(part)})`).join('/');
      case 'msqrt':
        return parts.length === 1 && token(parts[0]) ? `√${math(parts[0])}`
                                                      : `√(${parts.map(math).join('')})`;
      case 'msup': case 'msub': {
        const script = SCRIPTS[node.localName][parts[1].textContent];
        const mark = node.localName === 'msup' ? '^' : '_';
        return math(parts[0]) + (script || `${mark}(${math(parts[1])})`);
      }
      default: return parts.map(math).join('');
    }
  }
  const text = (node) => node.nodeType === Node.TEXT_NODE ? node.textContent
    : node.localName === 'math' ? math(node).trim() : [...node.childNodes].map(text).join('');
  const section = document.getElementById('solution');
  return {
    state: section.dataset.state,
    text: [...section.querySelectorAll('h2, #solution-summary, #solution-steps > *')]
      .map(text).join('\\n'),
  };
})()"""

# Every text the announcement's live region is given from now on, recorded
# by the page itself (window.announced).
WATCH_ANNOUNCEMENTS = """(() => {
  if (window.announcements) window.announcements.disconnect();
  window.announced = [];
  const region = document.getElementById('solution-summary');
  window.announcements = new MutationObserver(() => window.announced.push(region.textContent));
  window.announcements.observe(region, { childList: true, characterData: true, subtree: true });
  return true;
})()"""


def first_difference(shown, wanted):
    shown_lines, wanted_lines = shown.split("\n"), wanted.split("\n")
    for number, (a, b) in enumerate(zip(shown_lines, wanted_lines), 1):
        if a != b:
            return f"line {number}:\n    shown  {a!r}\n    wanted {b!r}"
    return (f"the page shows {len(shown_lines)} lines, the table {len(wanted_lines)}: "
            f"{shown_lines[len(wanted_lines):] or wanted_lines[len(shown_lines):]}")


def solution_shown(browser, case):
    """The solution's text once a run has shown one."""
    deadline = time.monotonic() + browser_test.PATIENCE_SECONDS
    shown = browser.evaluate(READ_SOLUTION)
    while shown["state"] != "shown" and time.monotonic() < deadline:
        time.sleep(0.05)
        shown = browser.evaluate(READ_SOLUTION)
    if shown["state"] != "shown":
        raise AssertionError(f"{case}: no solution shown")
    return shown["text"]


def new_run(browser, case):
    """The last run's pause gets its key; Enter starts the next run."""
    browser.type(PAUSE_KEY)
    wait_for_state(browser, "ended", case)
    browser.type("\n")
    wait_for_state(browser, "running", case)


def check_cases(browser, cases, failures):
    for number, case in enumerate(cases):
        if number > 0:
            new_run(browser, case)
        print(f"case: {case}")
        steps, wanted = CASES[case]
        browser.evaluate(WATCH_ANNOUNCEMENTS)
        for kind, text in steps:
            press(browser, kind, text)
        shown = solution_shown(browser, case)
        said = f"{case} ({steps!r})"
        check(shown == wanted, f"{said}: the solution differs at {first_difference(shown, wanted)}",
              failures)
        # Once per run: the text set once, after the run's start cleared it.
        browser_test.settled(browser, waits="key")
        announced = [text for text in browser.evaluate("window.announced") if text]
        summary = wanted.split("\n")[1]
        check(announced == [summary],
              f"{said}: the live region was given {announced!r}, not once {summary!r}", failures)


# ---- The accessibility tree (Chromium) ------------------------------------------

def reading_order(browser):
    """The page as Chromium's accessibility tree gives it to a screen
    reader, in reading order: (role, text) for each node that is not
    ignored, a node's text its name, else the text of what it holds. Inside
    a formula (MathMLMath) and an image, nothing further is listed."""
    browser.driver.execute_cdp_cmd("Accessibility.enable", {})
    nodes = browser.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}

    def text_of(node):
        if node.get("role", {}).get("value") == "StaticText":
            return node.get("name", {}).get("value", "")
        return "".join(text_of(by_id[c]) for c in node.get("childIds", []) if c in by_id)

    order = []

    def walk(node):
        role = node.get("role", {}).get("value")
        listed = not node.get("ignored") and role not in ("generic", "StaticText", "InlineTextBox",
                                                           "none")
        if listed:
            name = node.get("name", {}).get("value", "")
            if not name and role in ("MathMLMath", "paragraph", "listitem", "heading", "status"):
                name = text_of(node)
            described = node.get("description", {}).get("value", "")
            live = [p["value"]["value"] for p in node.get("properties", []) if p["name"] == "live"]
            order.append({"role": role, "text": name, "description": described,
                          "live": live[0] if live else None})
            if role in ("MathMLMath", "image", "paragraph", "listitem", "heading", "status"):
                return
        for child in node.get("childIds", []):
            if child in by_id:
                walk(by_id[child])

    walk(nodes[0])
    return order


def check_reading_order(browser, failures):
    case = "the accessibility tree after 1 -5 6"
    browser.evaluate(WATCH_ANNOUNCEMENTS)
    browser.type("1 -5 6\n")
    solution_shown(browser, case)
    # The tree follows the page a moment later: its terminal rows are
    # xterm.js's own copy, refreshed after the screen's.
    deadline = time.monotonic() + browser_test.PATIENCE_SECONDS
    # It is this run's once it holds this run's answers (the last run's
    # rows end with the same pause's prompt).
    answered = dialogue.screen_line("prompt_a") + " 1 -5 6"

    def current(order):
        rows = [node["text"].strip() for node in order if node["role"] == "listitem"]
        return answered.strip() in rows and PAUSE_PROMPT.strip() in rows

    order = reading_order(browser)
    while not current(order) and time.monotonic() < deadline:
        time.sleep(0.2)
        order = reading_order(browser)
    check(current(order), f"{case}: the terminal's rows never showed {answered!r}", failures)
    print("reading order after a run:")
    for node in order:
        extra = "".join([f" (described: {node['description']!r})" if node["description"] else "",
                         f" (live: {node['live']})" if node["live"] else ""])
        print(f"  {node['role']}: {node['text'][:100]!r}{extra}")
    roles = [node["role"] for node in order]
    blank = [node for node in order if node["role"] == "listitem" and not node["text"].strip()]
    check(not blank, f"{case}: the terminal's rows read as blank items: {len(blank)}", failures)
    rows = [node["text"] for node in order if node["role"] == "listitem"]
    check(PAUSE_PROMPT.strip() in [row.strip() for row in rows],
          f"{case}: the terminal's rows lack the pause's prompt of {dialogue.SHOWN_FILE}: {rows!r}",
          failures)
    textboxes = [node for node in order if node["role"] == "textbox"]
    way_out = browser.evaluate("document.getElementById('terminal-way-out').textContent")
    check(len(textboxes) == 1 and textboxes[0]["description"] == way_out
          and "Esc, a potem Tab" in way_out,
          f"{case}: the terminal is not described by the help's way out {way_out!r}: {textboxes!r}",
          failures)

    def index(role, text=None):
        found = [i for i, node in enumerate(order)
                 if node["role"] == role and (text is None or node["text"] == text)]
        return found[0] if found else None

    summary = CASES["two zeros"][1].split("\n")[1]
    places = [index("textbox"), index("image"), index("heading", "Rozwiązanie"),
              index("status", summary), index("heading", "Miejsca zerowe")]
    check(None not in places and places == sorted(places),
          f"{case}: not in the order terminal, graph, solution's heading, its announcement, "
          f"its steps: {places}", failures)
    if None not in places:
        # Next after the graph's image: its caption, then the solution.
        between = [node["role"] for node in order[places[1] + 1:places[2]]]
        check(set(between) <= {"Figcaption", "region"},
              f"{case}: between the graph and the solution a screen reader meets {between}",
              failures)
        check(order[places[3]]["live"] == "polite",
              f"{case}: the announcement is not polite: {order[places[3]]!r}", failures)
    check(roles.count("MathMLMath") > 10, f"{case}: the formulas are not MathML", failures)


# ---- axe-core ---------------------------------------------------------------------

def check_axe(browser, failures):
    source = os.path.join(os.environ["KWADRATOWA_NODE_MODULES"], "axe-core/axe.min.js")
    with open(source, encoding="utf-8") as script:
        browser.evaluate("(() => {" + script.read() + "\n; return 1; })()")
    for case in ("two zeros", "no zeros", "a = 0, a straight line", "infinities"):
        new_run(browser, case)
        for kind, text in CASES[case][0]:
            press(browser, kind, text)
        solution_shown(browser, case)
        found = browser.evaluate_async(browser_test.AXE)
        print(f"axe-core, {case}: {len(found)} violations")
        check(not found, f"axe-core, {case}: {found}", failures)


# ---- The comma ---------------------------------------------------------------------

NOTE = "document.getElementById('note').textContent"
FIX = """(() => { const fix = document.getElementById('fix');
  return fix.hidden ? null : document.getElementById('fix-commas').textContent; })()"""
COMMA = "z kropką, np. 1.5 zamiast 1,5"


def check_comma(browser, failures):
    for typed, hint, button in [("1 -3 2 4,5", False, None), ("abc 1,5", False, None),
                                ("1,5 -3 2", True, "Popraw na 1.5 -3 2")]:
        case = f"the comma of {typed!r}"
        new_run(browser, case)
        browser.type(typed + "\n")
        solution_shown(browser, case)
        browser_test.settled(browser, waits="key")
        note = browser.evaluate(NOTE)
        check((COMMA in note) == hint, f"{case}: the note says {note!r}", failures)
        shown = browser.evaluate(FIX)
        check(shown == button, f"{case}: the button says {shown!r}, not {button!r}", failures)
    # The button: the run at its pause ends, a new one types the answers
    # with points, each after its prompt.
    browser.click("#fix-commas")
    case = "the comma's button"
    deadline = time.monotonic() + browser_test.PATIENCE_SECONDS
    wanted = [dialogue.screen_line("prompt_a") + " 1.5", dialogue.screen_line("prompt_b") + " -3",
              dialogue.screen_line("prompt_c") + " 2"]
    screen = page_screen(browser)
    while not all(line in screen for line in wanted) and time.monotonic() < deadline:
        time.sleep(0.05)
        screen = page_screen(browser)
    check(all(line in screen for line in wanted),
          f"{case}: the new run does not show {wanted!r} of {dialogue.SHOWN_FILE}: {screen!r}",
          failures)
    shown = solution_shown(browser, case).split("\n")
    check(shown[2] == "Dana jest funkcja y = 1.5x² − 3x + 2, w której a = 1.5, b = −3 i c = 2.",
          f"{case}: the new run's solution begins {shown[:3]!r}", failures)
    check(COMMA not in browser.evaluate(NOTE) and browser.evaluate(FIX) is None,
          f"{case}: the new run still shows the comma's hint or button", failures)


# ---- Screenshots ----------------------------------------------------------------------

SIZES = [(1280, 800), (390, 844), (360, 800)]
SHOT_CASES = [("1 -5 6", "two-zeros"), ("-2 4 -2", "one-zero"), ("1 0 1", "no-zeros")]


def take_screenshots(browser, page, directory):
    for width, height in SIZES:
        touch = width < 600
        browser.set_size(width, height, touch)
        browser.open("file://" + os.path.abspath(page))
        wait_for_state(browser, "running", f"{width}x{height}")
        settle_page(browser, f"{width}x{height}")
        for number, (typed, name) in enumerate(SHOT_CASES):
            if number > 0:
                new_run(browser, name)
            browser.type(typed + "\n")
            solution_shown(browser, name)
            browser_test.settled(browser, waits="key")
            base = os.path.join(directory, f"{browser.name}-{width}x{height}-{name}")
            browser.screenshot(base + ".png")
            # The solution scrolled to its end, where its box scrolls.
            browser.evaluate("(() => { const s = document.getElementById('solution'); "
                             "s.scrollIntoView(); s.scrollTop = s.scrollHeight; return 1; })()")
            time.sleep(0.2)
            browser.screenshot(base + "-end.png")
    browser.set_size(1000, 1000)


def main():
    browser_name, page = sys.argv[1], sys.argv[2]
    cases = sys.argv[3:] or list(CASES)
    browser = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}[browser_name]()

    def solution_checks(failures):
        check(browser.evaluate(READ_SOLUTION)["state"] == "empty",
              "the solution is shown before any run", failures)
        check_cases(browser, cases, failures)
        print("the comma")
        check_comma(browser, failures)
        print("axe-core")
        check_axe(browser, failures)
        if isinstance(browser, Chromium) and not isinstance(browser, WebKit):
            new_run(browser, "the accessibility tree")
            check_reading_order(browser, failures)
        shots = os.environ.get("KWADRATOWA_SCREENSHOTS")
        if shots:
            take_screenshots(browser, page, shots)

    run_in_page(browser, page, solution_checks, "solution's checks",
                f"{len(cases)} solutions, each as its table says")


if __name__ == "__main__":
    main()
