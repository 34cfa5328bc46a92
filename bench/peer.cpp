// The same dialogue written the way most programmers would: iostreams with
// their default settings (synchronised with stdio, cin tied to cout), the
// formulas in long double, and the default dynamic linking. The pause is left
// out: on Linux there is no PAUSE command to run, so the peer just ends.

#include <cmath>
#include <iostream>

int main() {
  double a = 0, b = 0, c = 0;
  double delta = 0, sqrtDelta = 0;
  double x0 = 0, x1 = 0, x2 = 0;

  std::cout << "Funkcja kwadratowa:" << std::endl;
  std::cout << "y = a * x ^ 2 + b * x + c" << std::endl;
  std::cout << std::endl;
  std::cout << "Wartosci wspolczynnikow w formacie (-)x.x\n" << std::endl;

  std::cout << "Podaj wspolczynnik a: ";
  std::cin >> a;
  std::cout << "Podaj wspolczynnik b: ";
  std::cin >> b;
  std::cout << "Podaj wspolczynnik c: ";
  std::cin >> c;

  const long double la = a, lb = b, lc = c;
  delta = static_cast<double>(lb * lb - la * 4.0L * lc);
  sqrtDelta = std::sqrt(delta);
  if (delta > 0) {
    x1 = static_cast<double>((-lb - sqrtDelta) / (la + la));
    x2 = static_cast<double>((sqrtDelta - lb) / (la + la));
  } else if (delta == 0) {
    x0 = static_cast<double>(-lb / (2.0L * la));
  }

  if (delta < 0) {
    std::cout << std::endl;
    std::cout << "Delta mniejsza niz 0, brak miejsc zerowych\n" << std::endl;
  } else {
    std::cout << std::endl;
    std::cout << "Wartosci wspolczynnikow:" << std::endl;
    std::cout << "a: " << a << std::endl;
    std::cout << "b: " << b << std::endl;
    std::cout << "c: " << c << std::endl;
    std::cout << std::endl;
    std::cout << "Delta: " << delta << std::endl;
    std::cout << "Pierwiastek z delty: " << sqrtDelta << std::endl;
    std::cout << std::endl;
    std::cout << "Miejsca zerowe:" << std::endl;
    std::cout << "x0: " << x0 << std::endl;
    std::cout << "x1: " << x1 << std::endl;
    std::cout << "x2: " << x2 << std::endl;
  }
  return 0;
}
