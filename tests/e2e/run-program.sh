#!/usr/bin/env bash
echo "to be written"; exit 1
