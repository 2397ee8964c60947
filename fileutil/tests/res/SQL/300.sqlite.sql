SELECT name FROM cases
