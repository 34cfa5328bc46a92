// kwadratowa: analyses one quadratic function y = a*x^2 + b*x + c.
//
// Asks for the three coefficients, computes the discriminant, its square root
// and the real zeros with 64-bit-significand intermediates, prints them (or
// says there are none), and waits for a key.

#include <cmath>
#include <cstdlib>

#include "console_output.hpp"
#include "extended.hpp"
#include "key_wait.hpp"
#include "process_setup.hpp"
#include "quadratic.hpp"
#include "read_number.hpp"

using namespace kwadratowa;

int main() {
  set_up_process();
  Output output = standard_output();
  Input input = standard_input(output);

  double a = 0;
  double b = 0;
  double c = 0;
  double delta = 0;
  double sqrtDelta = 0;
  double x0 = 0;
  double x1 = 0;
  double x2 = 0;

  write_text(output,
             "Funkcja kwadratowa:\n"
             "y = a * x ^ 2 + b * x + c\n"
             "\n"
             "Wartosci wspolczynnikow w formacie (-)x.x\n"
             "\n");

  // A read that fails leaves its coefficient, and every later one, at 0.
  write_text(output, "Podaj wspolczynnik a: ");
  read_number(input, a);
  write_text(output, "Podaj wspolczynnik b: ");
  read_number(input, b);
  write_text(output, "Podaj wspolczynnik c: ");
  read_number(input, c);

  delta = discriminant<Extended>(a, b, c);
  sqrtDelta = std::sqrt(delta);
  if (delta > 0) {
    x1 = zero_minus_root<Extended>(a, b, sqrtDelta);
    x2 = zero_plus_root<Extended>(a, b, sqrtDelta);
  } else if (delta == 0) {
    x0 = single_zero<Extended>(a, b);
  }

  if (delta < 0) {
    write_text(output,
               "\n"
               "Delta mniejsza niz 0, brak miejsc zerowych\n"
               "\n");
  } else {
    write_text(output,
               "\n"
               "Wartosci wspolczynnikow:\n");
    write_line(output, "a: ", a);
    write_line(output, "b: ", b);
    write_line(output, "c: ", c);
    write_text(output, "\n");
    write_line(output, "Delta: ", delta);
    write_line(output, "Pierwiastek z delty: ", sqrtDelta);
    write_text(output,
               "\n"
               "Miejsca zerowe:\n");
    write_line(output, "x0: ", x0);
    write_line(output, "x1: ", x1);
    write_line(output, "x2: ", x2);
  }

  wait_for_key(output);
  finish_input(input);
  // Both streams are finished and the output's writes checked: the run ends
  // with its status at once, without exit()'s second round over them.
  std::_Exit(finish_output(output));
}
